// The page side of the text bridge: a page posts with quorvane.post(text or
// object) or chrome.webview.postMessage, and receives each application
// message as one text through window.p2pMessage(text) and the listeners
// added with quorvane.listen(fn).
//
// Posts go out at once, even before the channel has told this page about the
// bridge object: calls name their method, which needs no answer first. The
// application hears "listening" once this page takes its messages.
(function () {
    'use strict';
    if (window.quorvane) return;
    var listeners = [];
    var channel = null;
    // A long text skips the channel, which encodes it as JSON once more on
    // each side: the other side fetches it by its number (the application
    // from here, this page from the bundled scheme).
    var HELD_FROM = 65536;
    var held = {};
    var nextHeld = 0;
    function ignore() {}
    function call(method, args) {
        channel.exec({ type: QWebChannelMessageTypes.invokeMethod, object: 'bridge',
                       method: method, args: args }, ignore);
    }
    function send(text) {
        if (text.length < HELD_FROM) { call('post', [text]); return; }
        var n = ++nextHeld;
        held[n] = text;
        call('postHeld', [n]);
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
    // The application's messages in its order: one still being fetched holds
    // back those after it; one that cannot be fetched is skipped.
    var inbox = [];
    function drain() {
        while (inbox.length && inbox[0].done) {
            var item = inbox.shift();
            if (item.text !== null) deliver(item.text);
        }
    }
    function receive(text) {
        if (!inbox.length) { deliver(text); return; }
        inbox.push({ done: true, text: text });
    }
    function receiveHeld(url) {
        var item = { done: false, text: null };
        inbox.push(item);
        // XMLHttpRequest: fetch() refuses the application's scheme.
        var request = new XMLHttpRequest();
        function done(text) {
            item.text = text;
            item.done = true;
            drain();
        }
        request.onload = function () { done(request.status === 200 ? request.responseText : null); };
        request.onerror = function () { done(null); };
        request.open('GET', url);
        request.send();
    }
    function post(value) {
        send(typeof value === 'string' ? value : JSON.stringify(value));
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
    channel = new QWebChannel(qt.webChannelTransport, function (ready) {
        var bridge = ready.objects.bridge;
        bridge.deliver.connect(receive);
        bridge.deliverHeld.connect(receiveHeld);
        call('listening', []);
    });
    // A new document's bridge is up; what it posts next is its own.
    call('begin', []);
})();
