// keep(install) runs install(window, document) on the frame's window and on
// every frame of its origin inside it (an about:blank frame filled by its
// parent), now and whenever one of their documents changes, for a document
// rewritten with document.open() loses every listener, and its children,
// styles among them.
const keep = install => {
  const kept = new WeakSet();
  const visit = w => {
    let d;
    try { d = w.document; } catch (x) { return; }
    if (!d) return;
    install(w, d);
    if (!kept.has(d)) {
      kept.add(d);
      new MutationObserver(() => visit(w)).observe(d, {childList: true, subtree: true});
    }
    for (let i = 0; i < w.length; ++i) visit(w[i]);
  };
  visit(window);
};
