// Every frame below the top one reports its address once its document is
// ready; an error answer without a body as an empty frame.
if (window === window.top) return;
const answer = performance.getEntriesByType('navigation')[0];
const empty = /^https?:$/.test(location.protocol) && answer && answer.responseEnd > 0
    && answer.encodedBodySize === 0;
tell(empty ? report.emptyFrame : report.frame, location.href);
