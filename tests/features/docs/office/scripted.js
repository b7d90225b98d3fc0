// A scripted office page for the frame's tests. The page's file name picks
// how it behaves: never-ready.html never says "ready", twice-ready.html says
// it twice, scripted.html once.
(function () {
    'use strict';
    var name = location.pathname.split('/').pop();
    var received = 0;
    window.p2pMessage = function (text) {
        received++;
        var m = JSON.parse(text);
        if (m.type === 'echo') {
            // The text exactly as it arrived, inside a message of ours.
            quorvane.post(JSON.stringify({ type: 'echo', text: text }));
        } else if (m.type === 'object') {
            quorvane.post({ type: 'object', n: m.n });
        } else if (m.type === 'count') {
            quorvane.post({ type: 'count', n: received });
        } else if (m.type === 'go') {
            location.href = m.url;
        }
    };
    if (name === 'never-ready.html') return;
    quorvane.post({ type: 'ready', engine: 'scripted' });
    if (name === 'twice-ready.html') quorvane.post({ type: 'ready', engine: 'scripted' });
})();
