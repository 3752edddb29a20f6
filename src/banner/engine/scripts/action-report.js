// Every new top document says so. Every document tells when it begins to
// handle a real press of a button or a key (not a repeat).
if (window === window.top) tell(report.document);
const begin = e => { if (e.isTrusted && !e.repeat) tell(report.begin); };
keep(w => {
  w.addEventListener('pointerdown', begin, true);
  w.addEventListener('keydown', begin, true);
});
