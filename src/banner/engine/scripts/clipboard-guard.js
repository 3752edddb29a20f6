// The page writes neither the clipboard nor the selection.
const clear = w => {
  const s = w.getSelection();
  if (s && s.rangeCount) s.removeAllRanges();
  const e = w.document.activeElement;
  if (e && typeof e.selectionEnd === 'number' && e.selectionStart !== e.selectionEnd)
    try { e.setSelectionRange(e.selectionEnd, e.selectionEnd); } catch (x) {}
};
const stop = e => {
  e.stopImmediatePropagation();
  try { if (e.clipboardData) e.clipboardData.clearData(); } catch (x) {}
  clear(e.currentTarget);
};
const cleared = e => clear(e.currentTarget);
const refused = e => e.preventDefault();
const styles = new WeakMap();
keep((w, d) => {
  for (const type of ['copy', 'cut', 'beforecopy', 'beforecut'])
    w.addEventListener(type, stop, true);
  w.addEventListener('selectionchange', cleared, true);
  w.addEventListener('select', cleared, true);
  w.addEventListener('selectstart', refused, true);
  let style = styles.get(d);
  if (!style) {
    style = d.createElement('style');
    style.textContent = '*, *::before, *::after { user-select: none !important; -webkit-user-select: none !important; }';
    styles.set(d, style);
  }
  if (!style.isConnected && d.documentElement)
    (d.head || d.documentElement).appendChild(style);
});
