// Word documents (shown with docx-preview, read only for now) and plain text
// (a plain editor that gives back the bytes it was given, BOM and line
// endings included).
(function () {
    'use strict';

    var textArea = document.getElementById('text');
    var docxBox = document.getElementById('docx');

    var kind = null;      // 'text' or 'docx' once a document is open
    var opened = null;    // the bytes as they came
    var writable = false; // the load allowed changes
    var editing = false;
    var utf8 = true;
    var bom = false;
    var eol = '\n';
    var shownValue = '';  // the text area's value right after loading

    var zoomText = office.cssZoom(textArea);
    var zoomDocx = office.cssZoom(docxBox);

    function isZip(bytes) {
        return bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b &&
            bytes[2] === 0x03 && bytes[3] === 0x04;
    }

    // The first line break found names the file's line endings.
    function lineEnding(text) {
        var m = /\r\n|\n|\r/.exec(text);
        return m ? m[0] : '\n';
    }

    function openText(bytes, readOnly) {
        bom = bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
        var body = bom ? bytes.subarray(3) : bytes;
        var text;
        try {
            text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(body);
            utf8 = true;
        } catch (e) {
            // Shown as the Central European code page most such files use here.
            text = new TextDecoder('windows-1250').decode(bytes);
            utf8 = false;
            bom = false;
        }
        eol = lineEnding(text);
        kind = 'text';
        writable = !readOnly && utf8;
        editing = false;
        docxBox.hidden = true;
        docxBox.textContent = '';
        textArea.readOnly = true;
        textArea.value = text;
        shownValue = textArea.value;
        textArea.hidden = false;
        textArea.setSelectionRange(0, 0);
        textArea.scrollTop = 0;
    }

    function openDocx(bytes) {
        kind = 'docx';
        writable = false;
        editing = false;
        textArea.hidden = true;
        textArea.value = '';
        docxBox.textContent = '';
        docxBox.hidden = false;
        return docx.renderAsync(bytes, docxBox, null, {
            className: 'docx',
            inWrapper: true,
            breakPages: true,
            ignoreLastRenderedPageBreak: true,
            useBase64URL: false,
            renderHeaders: true,
            renderFooters: true,
            renderFootnotes: true,
            renderEndnotes: true,
            experimental: false
        }).catch(function (e) {
            docxBox.textContent = '';
            throw office.failure('Documentul Word nu se poate deschide: fișierul e deteriorat ' +
                                 'sau nu e un document .docx.', e);
        });
    }

    function open(bytes, name, readOnly) {
        opened = bytes;
        var lower = name.toLowerCase();
        var docxByName = /\.docx$/.test(lower);
        if (docxByName || (!/\.txt$/.test(lower) && isZip(bytes))) return openDocx(bytes);
        openText(bytes, readOnly);
    }

    function edit() {
        if (kind === 'docx') {
            office.pageError('se poate doar citi aici deocamdată');
            return false;
        }
        if (!utf8) {
            office.pageError('textul nu e UTF-8 și nu se poate modifica aici');
            return false;
        }
        if (!writable) {
            office.pageError('documentul e deschis doar pentru citire');
            return false;
        }
        editing = true;
        textArea.readOnly = false;
        textArea.focus();
        return true;
    }

    function exportBytes() {
        // Unchanged text goes back byte for byte, whatever its line endings.
        if (kind !== 'text' || textArea.value === shownValue) return opened;
        var text = eol === '\n' ? textArea.value : textArea.value.replace(/\n/g, eol);
        var body = new TextEncoder().encode(text);
        if (!bom) return body;
        var out = new Uint8Array(body.length + 3);
        out.set([0xef, 0xbb, 0xbf]);
        out.set(body, 3);
        return out;
    }

    // Lower case the same length as the text, so indices carry over.
    function folded(text) {
        var lower = text.toLocaleLowerCase('ro');
        return lower.length === text.length ? lower : text;
    }

    function findInText(query, backwards) {
        var value = textArea.value;
        var haystack = folded(value);
        var needle = haystack === value ? query : query.toLocaleLowerCase('ro');
        var index = backwards ? haystack.lastIndexOf(needle, Math.max(textArea.selectionStart - 1, 0))
                              : haystack.indexOf(needle, textArea.selectionEnd);
        if (index < 0 || (backwards && index >= textArea.selectionStart))
            index = backwards ? haystack.lastIndexOf(needle) : haystack.indexOf(needle);
        if (index < 0) return false;
        // Focus first: a text area shows its selection and scrolls to it only then.
        textArea.focus();
        textArea.setSelectionRange(index, index + needle.length);
        return true;
    }

    var bar = office.findBar(function (query, backwards) {
        if (kind === 'text') return findInText(query, backwards);
        if (kind === 'docx') return office.findInElement(docxBox, query, backwards);
        return false;
    });

    textArea.addEventListener('input', function () {
        if (editing) office.changed();
    });
    // A tab key writes a tab, as in any text editor; through the editing
    // command it stays undoable.
    textArea.addEventListener('keydown', function (e) {
        if (e.key !== 'Tab' || !editing || e.ctrlKey || e.altKey || e.metaKey || e.shiftKey) return;
        e.preventDefault();
        document.execCommand('insertText', false, '\t');
    });

    office.start({
        name: 'docx-preview',
        open: open,
        edit: edit,
        exportBytes: exportBytes,
        find: bar.open,
        zoom: function (dir) {
            if (kind === 'docx') zoomDocx(dir); else zoomText(dir);
        }
    });
})();
