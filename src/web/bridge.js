// The page side of the text bridge: a page posts with quorvane.post(text or
// object) or chrome.webview.postMessage, and receives each application
// message as one text through window.p2pMessage(text) and the listeners
// added with quorvane.listen(fn). Posts made before the channel is up wait.
(function () {
    'use strict';
    if (window.quorvane) return;
    var listeners = [];
    var waiting = [];
    var bridge = null;
    // A long text skips the channel, which encodes it as JSON once more on
    // each side: the application takes it from here by its number.
    var HELD_FROM = 65536;
    var held = {};
    var nextHeld = 0;
    function send(text) {
        if (text.length < HELD_FROM) { bridge.post(text); return; }
        var n = ++nextHeld;
        held[n] = text;
        bridge.postHeld(n);
    }
    function take(n) {
        var text = held[n];
        delete held[n];
        return text;
    }
    function deliver(text) {
        if (typeof window.p2pMessage === 'function') {
            try { window.p2pMessage(text); } catch (e) { console.error(e); }
        }
        for (var i = 0; i < listeners.length; i++) {
            try { listeners[i](text); } catch (e) { console.error(e); }
        }
    }
    function post(value) {
        var text = typeof value === 'string' ? value : JSON.stringify(value);
        if (bridge) send(text); else waiting.push(text);
    }
    function listen(fn) { listeners.push(fn); }
    window.quorvane = { post: post, listen: listen, take: take };
    window.chrome = window.chrome || {};
    if (!window.chrome.webview) {
        window.chrome.webview = {
            postMessage: post,
            addEventListener: function (type, fn) {
                if (type === 'message') listen(function (text) { fn({ data: text }); });
            }
        };
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.bridge;
        bridge.deliver.connect(deliver);
        bridge.begin();
        var queued = waiting;
        waiting = [];
        for (var i = 0; i < queued.length; i++) send(queued[i]);
    });
})();
