/*
 * Plays a router to a client under test with two threads. The UDP thread answers each search
 * datagram with a header that points at the HTTP port, and the thread of m_peer runs Serve, which
 * hands out the device description and then acts on SOAP calls. Both threads and the test's own
 * calls meet in the members under m_lock, so the getters return copies. m_peer is built before the
 * constructor body, so its port is known by the time the UDP thread puts it in a reply.
 */
#include "fakes/FakeUpnpGateway.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fakes/FakeHttpServer.h"

namespace testfakes {

namespace {

// Returns the text after the first open and before the next close, or "" when either is absent.
// With open "<NewExternalPort>" and close "<", the input "<NewExternalPort>8080</NewExternalPort>"
// gives "8080".
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    size_t a = text.find(open);
    if (a == std::string::npos) return "";
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? "" : text.substr(a, b - a);
}

std::string Envelope(const std::string& inner) {
    return "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>" +
           inner + "</s:Body></s:Envelope>\r\n";
}

std::string Response(const std::string& action, const std::string& service, const std::string& args) {
    return Envelope("<u:" + action + "Response xmlns:u=\"urn:schemas-upnp-org:service:" + service + "\">" + args +
                    "</u:" + action + "Response>");
}

std::string Fault(int code, const std::string& text) {
    return Envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
                    "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
                    std::to_string(code) + "</errorCode><errorDescription>" + text +
                    "</errorDescription></UPnPError></detail></s:Fault>");
}

// Offers two WAN services with different control paths. Serve never looks at those paths: it picks
// the service from the SOAPACTION header.
const char* kDescription =
    "<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
    "<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType><deviceList><device>"
    "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><serviceList>"
    "<service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
    "<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId><controlURL>/ctl/IP</controlURL></service>"
    "<service><serviceType>urn:schemas-upnp-org:service:WANPPPConnection:1</serviceType>"
    "<serviceId>urn:upnp-org:serviceId:WANPPPConn1</serviceId><controlURL>/ctl/PPP</controlURL></service>"
    "</serviceList></device></deviceList></device></root>\r\n";

}  // namespace

FakeUpnpGateway::FakeUpnpGateway(const char* udpAddress, const char* locationHost)
    : m_locationHost(locationHost), m_peer([this](PeerConnection& c) { Serve(c); }) {
    // The keys must have the form that Serve cuts out of the SOAPACTION header, version included,
    // and a name given to SetService must match it too.
    m_services["WANIPConnection:1"] = FakeUpnpService();
    m_services["WANPPPConnection:1"] = FakeUpnpService();
    m_udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a = {};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, udpAddress, &a.sin_addr);
    socklen_t length = sizeof a;
    // The port in a is zero, so the system picks a free one and getsockname writes it back into a.
    // If either call fails, m_udpPort stays 0.
    if (bind(m_udp, reinterpret_cast<struct sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(m_udp, reinterpret_cast<struct sockaddr*>(&a), &length) == 0)
        m_udpPort = ntohs(a.sin_port);
    m_udpThread = std::thread([this] { UdpLoop(); });
}

FakeUpnpGateway::~FakeUpnpGateway() {
    // The flag goes up before the join, and the socket is closed only after it, so UdpLoop never
    // polls a closed descriptor. Stopping m_peer joins the thread that runs Serve while the
    // members it uses still exist.
    m_stop = true;
    m_udpThread.join();
    close(m_udp);
    m_peer.Stop();
}

void FakeUpnpGateway::SetLocationHeader(const std::string& name) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_locationHeader = name;
}

void FakeUpnpGateway::SetService(const std::string& name, const FakeUpnpService& script) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_services[name] = script;
}

std::vector<size_t> FakeUpnpGateway::SearchSizes() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_searchSizes;
}

std::vector<std::string> FakeUpnpGateway::SoapRequests() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_soap;
}

std::map<int, std::string> FakeUpnpGateway::Mappings() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_mappings;
}

void FakeUpnpGateway::UdpLoop() {
    char datagram[2048];
    while (!m_stop) {
        struct pollfd p = {m_udp, POLLIN, 0};
        // The 20 ms limit is what lets the loop see m_stop when no datagram comes.
        if (poll(&p, 1, 20) <= 0) continue;
        struct sockaddr_in from = {};
        socklen_t length = sizeof from;
        ssize_t n = recvfrom(m_udp, datagram, sizeof datagram, 0, reinterpret_cast<struct sockaddr*>(&from), &length);
        if (n <= 0) continue;
        // Counts unanswered searches too. After AnswerFromSearch(3), searches 1 and 2 are counted
        // and their sizes kept, but only the third gets a reply.
        int count = ++m_searches;
        std::string reply;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // A datagram longer than the buffer is cut by recvfrom, so 2048 is the largest size
            // that can be recorded.
            m_searchSizes.push_back(static_cast<size_t>(n));
            reply = "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"
                    "USN: uuid:fake::urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\nEXT:\r\nSERVER: Fake UPnP/1.0\r\n" +
                    m_locationHeader + ": http://" + m_locationHost + ":" + std::to_string(m_peer.Port()) +
                    "/rootDesc.xml\r\n\r\n";
        }
        // Sent from the listening socket, so the client sees the reply come from SsdpPort.
        if (count >= m_answerFrom)
            sendto(m_udp, reply.data(), reply.size(), 0, reinterpret_cast<struct sockaddr*>(&from), length);
    }
}

// Handles one request per connection. m_peer is built with default options and so serves one
// connection at a time, which means that a client held here delays the next one.
void FakeUpnpGateway::Serve(PeerConnection& connection) {
    std::string head = connection.ReadUntil("\r\n\r\n", 65536);
    // With no space at all, space + 1 wraps to 0 and the second search also finds nothing, so the
    // check below catches an empty or broken request line.
    size_t space = head.find(' '), space2 = head.find(' ', space + 1);
    if (space == std::string::npos || space2 == std::string::npos) return;
    std::string target = head.substr(space + 1, space2 - space - 1);
    if (target == "/rootDesc.xml") {
        connection.Send(HttpReply(200, kDescription, "Content-Type: text/xml\r\n"));
        return connection.Close();
    }
    std::string body;
    size_t lengthAt = head.find("CONTENT-LENGTH: ");
    if (lengthAt != std::string::npos) {
        // The offset 16 is the length of "CONTENT-LENGTH: ", and stoul stops at the line end after
        // the digits.
        size_t length = std::stoul(head.substr(lengthAt + 16));
        while (body.size() < length) {
            std::string more = connection.ReadUntil("", length - body.size());
            // An empty read means the client closed or went silent; the request is then handled
            // with the part of the body that came.
            if (more.empty()) break;
            body += more;
        }
    }
    std::string soapAction = Between(head, "SOAPACTION: \"urn:schemas-upnp-org:service:", "\"");
    // "WANIPConnection:1#AddPortMapping" splits into service "WANIPConnection:1" and action
    // "AddPortMapping". Without a '#', both get the whole text, so a request with no SOAPACTION
    // ends in the 401 fault.
    std::string service = soapAction.substr(0, soapAction.find('#'));
    std::string action = soapAction.substr(soapAction.find('#') + 1);
    std::string reply;
    int status = 200;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Recorded before the action is looked at, so requests that end in a fault or a reset are
        // listed as well.
        m_soap.push_back(head + body);
        // A service name not yet in the map gets a default entry here. The reference is used only
        // while the lock is held, so SetService can't change the script halfway through a reply.
        const FakeUpnpService& s = m_services[service];
        if (action == "GetConnectionTypeInfo") {
            if (s.typeInfoReset) {
                // A marker, not a reply: the reset is done after the lock is released. Real
                // replies start with the XML declaration and can't be taken for it.
                reply = "<reset>";
            } else {
                reply = Response(action, service, "<NewConnectionType>" + s.connectionType +
                                                      "</NewConnectionType><NewPossibleConnectionTypes>IP_Routed</NewPossibleConnectionTypes>");
            }
        } else if (action == "GetNATRSIPStatus") {
            reply = Response(action, service, "<NewRSIPAvailable>0</NewRSIPAvailable><NewNATEnabled>" + s.natEnabled + "</NewNATEnabled>");
        } else if (action == "GetExternalIPAddress") {
            reply = Response(action, service, "<NewExternalIPAddress>" + s.externalAddress + "</NewExternalIPAddress>");
        } else if (action == "AddPortMapping") {
            if (s.addFault) {
                status = 500;
                reply = Fault(718, "ConflictInMappingEntry");
            } else {
                int port = std::stoi(Between(body, "<NewExternalPort>", "<"));
                // Keyed by external port alone, so a second add for the same port replaces the
                // first, even with another protocol.
                m_mappings[port] = Between(body, "<NewInternalClient>", "<") + ":" +
                                   Between(body, "<NewInternalPort>", "<") + " " + Between(body, "<NewProtocol>", "<");
                reply = Response(action, service, "");
            }
        } else if (action == "DeletePortMapping") {
            int port = std::stoi(Between(body, "<NewExternalPort>", "<"));
            // erase returns the number of entries removed, so 0 means the port was not mapped.
            if (m_mappings.erase(port)) {
                reply = Response(action, service, "");
            } else {
                status = 500;
                reply = Fault(714, "NoSuchEntryInArray");
            }
        } else {
            status = 500;
            reply = Fault(401, "Invalid Action");
        }
    }
    if (reply == "<reset>") return connection.Reset();
    // Read once, so that the header sent and the wait after it agree even if the test changes the
    // setting meanwhile.
    bool keepAlive = m_keepAlive;
    connection.Send(HttpReply(status, reply,
                              std::string("Content-Type: text/xml; charset=\"utf-8\"\r\n") +
                                  (keepAlive ? "Connection: keep-alive\r\n" : "")));
    // A keep-alive router holds the connection until the client lets go.
    if (keepAlive) connection.ReadToEnd();
    connection.Close();
}

}  // namespace testfakes
