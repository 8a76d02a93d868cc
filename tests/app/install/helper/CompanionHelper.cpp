// A stand-in for one of the maker's other programs: notes the arguments it was started
// with (one per line) in the file named by ORVANTA_COMPANION_RECORD, and with "--stay"
// runs until "<record>.quit" appears, as a program the user quits later.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* record = getenv("ORVANTA_COMPANION_RECORD");
    if (!record) return 2;
    std::string temp = std::string(record) + ".part";
    FILE* file = fopen(temp.c_str(), "w");
    if (!file) return 3;
    bool stay = false;
    for (int i = 1; i < argc; i++) {
        fprintf(file, "%s\n", argv[i]);
        stay = stay || strcmp(argv[i], "--stay") == 0;
    }
    fclose(file);
    rename(temp.c_str(), record);
    std::string quit = std::string(record) + ".quit";
    while (stay && access(quit.c_str(), F_OK) != 0) usleep(10000);
    return 0;
}
