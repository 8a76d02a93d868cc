// A small positioned box that closes when the user clicks elsewhere (used by the date picker).
var gPopup = null;
function PopupShow(node, left, top) {
  PopupHide();
  node.style.position = 'absolute';
  node.style.left = left + 'px';
  node.style.top = top + 'px';
  node.style.zIndex = 1000;
  document.body.appendChild(node);
  gPopup = node;
  setTimeout(function() { document.addEventListener('mousedown', PopupOutside, false); }, 1);
}
function PopupOutside(e) {
  if (gPopup && !gPopup.contains(e.target)) PopupHide();
}
function PopupHide() {
  document.removeEventListener('mousedown', PopupOutside, false);
  if (gPopup && gPopup.parentNode) gPopup.parentNode.removeChild(gPopup);
  gPopup = null;
}
