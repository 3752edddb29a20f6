// Every new top document says so. Every document tells when it begins to
// handle a real press of a button or a key (not a repeat).
if (window === window.top) tell(report.document);
const begin = e => { if (e.isTrusted && !e.repeat) tell(report.begin); };
keep(w => {
  w.addEventListener('pointerdown', begin, true);
  w.addEventListener('keydown', begin, true);
});
if (window !== window.top) return;
// The top frame tells how many links the page has (in it and in the frames
// of its origin), whenever that changes; the program walks them by the
// keyboard, choosing one by its place in that order.
const links = () => {
  const found = [];
  const visit = w => {
    let d;
    try { d = w.document; } catch (x) { return; }
    if (!d) return;
    found.push(...d.querySelectorAll('a[href], area[href]'));
    for (let i = 0; i < w.length; ++i) visit(w[i]);
  };
  visit(window);
  return found;
};
let counted = -1;
let chosen = null;
const count = () => {
  const n = links().length;
  if (n !== counted) { counted = n; tell(report.links, n); }
};
window[report.chooseLink] = i => {
  const before = chosen;
  chosen = i >= 0 ? links()[i] || null : null;
  if (chosen) chosen.focus();
  else if (before) before.blur();
};
// Return or Space opens the chosen link, as a click on it, before any
// script of the page hears the key: wherever the page moved the focus, and
// whatever it does with the key; a click elsewhere forgets the link.
const open = e => {
  if (!e.isTrusted || !chosen || (e.key !== 'Enter' && e.key !== ' ')) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  if (!e.repeat) chosen.click();
};
const forget = e => { if (e.isTrusted) chosen = null; };
keep(w => {
  w.addEventListener('keydown', open, true);
  w.addEventListener('pointerdown', forget, true);
  count();
});
