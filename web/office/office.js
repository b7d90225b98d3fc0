// What the office pages share: the message protocol with the application,
// Base64 of large files, zoom and a small find bar.
//
// A page calls office.start(engine) once its script can open documents, with
//   name: the engine's name, posted with "ready";
//   open(bytes, name, readOnly): shows the document, may return a promise and
//     throws (or rejects) with a Romanian text when it cannot open it;
//   edit(): asked to switch to writing, returns whether it now writes;
//   exportBytes(): the document's bytes in the opened format (or a promise);
//   find(): opens the search; zoom(dir): 1 larger, -1 smaller, 0 back.
(function () {
    'use strict';

    function post(message) {
        window.quorvane.post(message);
    }

    // atob and btoa work on one character per byte; the loops go by index and
    // by 32 KiB slices, so 20 MB take a fraction of a second, not minutes of
    // string concatenation.
    function fromBase64(b64) {
        var binary = atob(b64 || '');
        var n = binary.length;
        var bytes = new Uint8Array(n);
        for (var i = 0; i < n; i++) bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    function toBase64(bytes) {
        var parts = [];
        var step = 0x8000;
        for (var i = 0; i < bytes.length; i += step)
            parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + step)));
        return btoa(parts.join(''));
    }

    function messageText(e) {
        if (typeof e === 'string') return e;
        if (e && e.romanian) return e.message;
        return '';
    }

    // An error whose text is shown to the user as it is.
    function failure(text, cause) {
        var e = new Error(text);
        e.romanian = true;
        if (cause) console.error(cause);
        return e;
    }

    var engine = null;
    var loaded = false;
    var loading = 0; // the number of the latest "load": an older one that ends late is dropped

    function onLoad(m) {
        var mine = ++loading;
        loaded = false;
        var bytes;
        try {
            bytes = fromBase64(m.b64);
        } catch (e) {
            post({ type: 'error', text: 'Fișierul primit nu e întreg.' });
            return;
        }
        Promise.resolve()
            .then(function () { return engine.open(bytes, String(m.name || ''), m.readOnly === true); })
            .then(function () {
                if (mine !== loading) return;
                loaded = true;
                post({ type: 'loaded' });
            }, function (e) {
                if (mine !== loading) return;
                console.error(e);
                post({ type: 'error', text: messageText(e) || 'Documentul nu se poate deschide.' });
            });
    }

    function onExport(m) {
        function answer(type, extra) {
            var out = { type: type };
            if (m.id !== undefined) out.id = m.id;
            for (var k in extra) out[k] = extra[k];
            post(out);
        }
        if (!loaded) { answer('not-loaded', {}); return; }
        Promise.resolve()
            .then(function () { return engine.exportBytes(); })
            .then(function (bytes) {
                answer('exported', { b64: toBase64(bytes) });
            }, function (e) {
                console.error(e);
                answer('error', { text: messageText(e) || 'Documentul nu s-a putut pregăti pentru salvare.' });
            });
    }

    function receive(text) {
        var m;
        try { m = JSON.parse(text); } catch (e) { return; }
        if (!m || typeof m !== 'object' || Array.isArray(m) || !engine) return;
        switch (m.type) {
        case 'load':
            onLoad(m);
            break;
        case 'mode':
            post({ type: 'mode', edit: loaded && m.edit === true ? engine.edit() === true : false });
            break;
        case 'export':
            onExport(m);
            break;
        case 'find':
            if (engine.find) engine.find();
            break;
        case 'zoom':
            if (engine.zoom) engine.zoom(m.dir > 0 ? 1 : m.dir < 0 ? -1 : 0);
            break;
        case 'clipboard-text':
            if (engine.clipboardText) engine.clipboardText(String(m.text || ''));
            break;
        }
    }

    // Zoom by CSS steps of 10 %, from a quarter to four times the size.
    function cssZoom(element) {
        var step = 0;
        return function (dir) {
            step = dir === 0 ? 0 : Math.max(-14, Math.min(14, step + dir));
            element.style.zoom = String(Math.pow(1.1, step));
        };
    }

    // A find bar over the page: search(query, backwards) finds the next match
    // and returns whether there was one.
    function findBar(search) {
        var bar = document.createElement('div');
        bar.className = 'office-find';
        bar.hidden = true;
        var input = document.createElement('input');
        input.type = 'search';
        input.placeholder = 'Caută în document';
        input.setAttribute('aria-label', 'Caută în document');
        var state = document.createElement('span');
        state.className = 'office-find-state';
        function button(label, title, onClick) {
            var b = document.createElement('button');
            b.type = 'button';
            b.textContent = label;
            b.title = title;
            b.addEventListener('click', onClick);
            bar.appendChild(b);
            return b;
        }
        bar.appendChild(input);
        bar.appendChild(state);
        function go(backwards) {
            if (!input.value) { state.textContent = ''; return; }
            state.textContent = search(input.value, backwards) ? '' : 'Nu s-a găsit';
        }
        button('↑', 'Anterior', function () { go(true); });
        button('↓', 'Următorul', function () { go(false); });
        button('✕', 'Închide', function () { bar.hidden = true; });
        input.addEventListener('keydown', function (e) {
            if (e.key === 'Enter') { e.preventDefault(); go(e.shiftKey); }
            if (e.key === 'Escape') { bar.hidden = true; }
        });
        document.body.appendChild(bar);
        function open() {
            bar.hidden = false;
            input.focus();
            input.select();
        }
        document.addEventListener('keydown', function (e) {
            if ((e.ctrlKey || e.metaKey) && (e.key === 'f' || e.key === 'F')) {
                e.preventDefault();
                open();
            } else if (e.key === 'F3' && input.value) {
                e.preventDefault();
                go(e.shiftKey);
            }
        });
        return { open: open, input: input };
    }

    // Selects the next match of query in the text of root, from the present
    // selection, wrapping around; case and diacritics as typed.
    function findInElement(root, query, backwards) {
        var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
        var nodes = [];
        var starts = [];
        var text = '';
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            nodes.push(node);
            starts.push(text.length);
            text += node.data;
        }
        var haystack = text.toLocaleLowerCase('ro');
        var needle = query.toLocaleLowerCase('ro');
        if (!needle || haystack.length !== text.length) haystack = text; // lower case changed lengths
        var from = 0;
        var selection = window.getSelection();
        if (selection.rangeCount) {
            var r = selection.getRangeAt(0);
            var at = nodes.indexOf(r.startContainer);
            if (at >= 0) from = starts[at] + r.startOffset + (backwards ? -1 : 1);
        }
        var index = backwards ? haystack.lastIndexOf(needle, Math.max(from, 0))
                              : haystack.indexOf(needle, from);
        if (index < 0) index = backwards ? haystack.lastIndexOf(needle) : haystack.indexOf(needle);
        if (index < 0) return false;
        // A match's end on a node's edge stays in the node it ends, or the
        // selection would run into the next paragraph.
        function place(offset, end) {
            var lo = 0;
            for (var k = 0; k < nodes.length; k++)
                if (end ? starts[k] < offset : starts[k] <= offset) lo = k;
            return { node: nodes[lo], offset: offset - starts[lo] };
        }
        var a = place(index, false);
        var b = place(index + needle.length, true);
        var range = document.createRange();
        range.setStart(a.node, a.offset);
        range.setEnd(b.node, Math.min(b.offset, b.node.data.length));
        selection.removeAllRanges();
        selection.addRange(range);
        var element = a.node.parentElement;
        if (element) element.scrollIntoView({ block: 'center', inline: 'nearest' });
        return true;
    }

    function start(pageEngine) {
        engine = pageEngine;
        post({ type: 'ready', engine: engine.name });
    }

    // What the page policy blocks (a document's outside image, say) is only
    // logged: the document shows without it.
    document.addEventListener('securitypolicyviolation', function (e) {
        console.warn('blocked by the page policy: ' + e.violatedDirective + ' ' + e.blockedURI);
    });

    window.p2pMessage = receive;
    window.office = {
        start: start,
        post: post,
        changed: function () { post({ type: 'changed' }); },
        pageError: function (text) { post({ type: 'page-error', text: text }); },
        failure: failure,
        fromBase64: fromBase64,
        toBase64: toBase64,
        cssZoom: cssZoom,
        findBar: findBar,
        findInElement: findInElement
    };
})();
