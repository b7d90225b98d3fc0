// Word documents (shown with docx-preview; writing edits their paragraphs over
// the document's own XML, see docx_edit.js) and plain text (a plain editor
// that gives back the bytes it was given, BOM and line endings included).
(function () {
    'use strict';

    var textArea = document.getElementById('text');
    var docxBox = document.getElementById('docx');
    var writeBox = document.getElementById('write');

    var kind = null;      // 'text' or 'docx' once a document is open
    var opened = null;    // the bytes as they came
    var writable = false; // the load allowed changes
    var editing = false;
    var utf8 = true;
    var bom = false;
    var eol = '\n';
    var shownValue = '';  // the text area's value right after loading
    var pkg = null;       // the docx package (jszip), its main part and that part's text
    var mainPath = '';
    var mainText = null;
    var editor = null;    // docxEdit's view of the main part once writing
    var opening = 0;      // a package read that ends after a newer load is dropped

    var zoomText = office.cssZoom(textArea);
    var zoomDocx = office.cssZoom(docxBox);
    var zoomWrite = office.cssZoom(writeBox);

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
        closeWriting();
        textArea.readOnly = true;
        textArea.value = text;
        shownValue = textArea.value;
        textArea.hidden = false;
        textArea.setSelectionRange(0, 0);
        textArea.scrollTop = 0;
    }

    function closeWriting() {
        opening++;
        editor = null;
        pkg = null;
        mainText = null;
        writeBox.hidden = true;
        writeBox.textContent = '';
        writeBox.contentEditable = 'false';
    }

    // The package's main part, from its relationships (word/document.xml
    // in every file Word writes).
    function mainPart(zip) {
        var rels = zip.file('_rels/.rels');
        var fallback = Promise.resolve('word/document.xml');
        if (!rels) return fallback;
        return rels.async('string').then(function (xml) {
            var doc = new DOMParser().parseFromString(xml, 'application/xml');
            var all = doc.getElementsByTagName('Relationship');
            for (var k = 0; k < all.length; k++) {
                var type = all[k].getAttribute('Type') || '';
                if (/\/officeDocument$/.test(type) && !/^[a-z]+:/i.test(all[k].getAttribute('Target') || ''))
                    return (all[k].getAttribute('Target') || '').replace(/^\//, '');
            }
            return 'word/document.xml';
        }, function () { return 'word/document.xml'; });
    }

    // The text of the main part for writing; a part that is not UTF-8 leaves
    // mainText null and the document read only.
    function readPackage(bytes, readOnly) {
        var mine = ++opening;
        if (readOnly) return Promise.resolve();
        return JSZip.loadAsync(bytes).then(function (zip) {
            return mainPart(zip).then(function (path) {
                var part = zip.file(path);
                if (!part) return;
                return part.async('uint8array').then(function (data) {
                    var text;
                    try {
                        text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(data);
                    } catch (e) {
                        return;
                    }
                    if (mine !== opening) return;
                    pkg = zip;
                    mainPath = path;
                    mainText = text;
                });
            });
        }).catch(function (e) { console.error(e); });
    }

    function openDocx(bytes, readOnly) {
        kind = 'docx';
        writable = !readOnly;
        editing = false;
        textArea.hidden = true;
        textArea.value = '';
        closeWriting();
        docxBox.textContent = '';
        docxBox.hidden = false;
        var reading = readPackage(bytes, readOnly);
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
        }).then(function () { return reading; }, function (e) {
            docxBox.textContent = '';
            throw office.failure('Documentul Word nu se poate deschide: fișierul e deteriorat ' +
                                 'sau nu e un document .docx.', e);
        });
    }

    function open(bytes, name, readOnly) {
        opened = bytes;
        var lower = name.toLowerCase();
        var docxByName = /\.docx$/.test(lower);
        if (docxByName || (!/\.txt$/.test(lower) && isZip(bytes))) return openDocx(bytes, readOnly);
        openText(bytes, readOnly);
    }

    function edit() {
        if (kind === 'docx') return editDocx();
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

    function editDocx() {
        if (editing) return true;
        if (!writable) {
            office.pageError('documentul e deschis doar pentru citire');
            return false;
        }
        if (mainText === null) {
            office.pageError('documentul Word nu se poate modifica aici: textul lui nu e UTF-8 ' +
                             'sau pachetul nu se poate citi');
            return false;
        }
        try {
            editor = docxEdit.prepare(mainText);
        } catch (e) {
            console.error(e);
            office.pageError(e && e.romanian ? e.message : 'documentul nu se poate modifica aici');
            return false;
        }
        writeBox.textContent = '';
        writeBox.appendChild(editor.view());
        writeBox.contentEditable = 'true';
        docxBox.hidden = true;
        writeBox.hidden = false;
        editing = true;
        var first = writeBox.querySelector('p.block:not(.fixed)');
        writeBox.focus();
        if (first) {
            var r = document.createRange();
            r.setStart(first, 0);
            r.collapse(true);
            var s = window.getSelection();
            s.removeAllRanges();
            s.addRange(r);
        }
        return true;
    }

    // Only word/document.xml is written again; jszip keeps every other
    // entry's data as it read it.
    function exportDocx() {
        if (!editor) return opened;
        // serialize() throws when what it wrote does not parse.
        var text = editor.serialize();
        if (text === mainText) return opened;
        pkg.file(mainPath, new TextEncoder().encode(text), { binary: true, createFolders: false });
        return pkg.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
    }

    function exportBytes() {
        if (kind === 'docx') return exportDocx();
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
        if (kind === 'docx') return office.findInElement(editing ? writeBox : docxBox, query, backwards);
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

    // The writing view leaves typing inside a paragraph to the browser and
    // does itself what would change the blocks: splitting at Enter, joining
    // at Backspace or Delete on a paragraph's edge, a selection across
    // paragraphs. Nothing crosses a table cell or a read-only paragraph.
    function blockOf(node) {
        var el = node && (node.nodeType === 1 ? node : node.parentElement);
        var block = el ? el.closest('p.block') : null;
        return block && writeBox.contains(block) ? block : null;
    }

    function caretAt(node, offset) {
        var r = document.createRange();
        r.setStart(node, offset);
        r.collapse(true);
        var s = window.getSelection();
        s.removeAllRanges();
        s.addRange(r);
    }

    function isEmpty(fragmentOrRange) {
        var f = fragmentOrRange.cloneContents();
        return f.textContent === '' && !f.querySelector('[data-keep]');
    }

    function tidy(block) {
        var brs = block.querySelectorAll('br');
        var hasContent = block.textContent !== '' || block.querySelector('[data-keep]');
        brs.forEach(function (br) { if (hasContent) br.remove(); });
        if (!hasContent && !block.querySelector('br')) block.appendChild(document.createElement('br'));
    }

    // Moves b's content to the end of a and removes b; the caret goes to the join.
    function join(a, b) {
        a.querySelectorAll('br').forEach(function (br) { br.remove(); });
        var at = a.childNodes.length;
        while (b.firstChild) a.appendChild(b.firstChild);
        b.remove();
        tidy(a);
        caretAt(a, Math.min(at, a.childNodes.length));
    }

    function segmentBefore(block, range) {
        var r = document.createRange();
        r.setStart(block, 0);
        r.setEnd(range.startContainer, range.startOffset);
        var segs = r.cloneContents().querySelectorAll('[data-seg]');
        if (segs.length) return segs[segs.length - 1].dataset.seg;
        var any = block.querySelector('[data-seg]');
        return any ? any.dataset.seg : block.dataset.hint;
    }

    // Deletes a selection within one container; false when it crosses one's edge.
    function deleteSelection(range) {
        var a = blockOf(range.startContainer);
        var b = blockOf(range.endContainer);
        if (!a || !b || !editor.joinable(a, b) && a !== b) return false;
        if (a !== b) {
            for (var n = a.nextElementSibling; n && n !== b; n = n.nextElementSibling)
                if (!editor.joinable(a, n)) return false;
            if (!editor.joinable(a, b)) return false;
        }
        range.deleteContents();
        if (a !== b && b.isConnected) {
            var at = a.childNodes.length;
            join(a, b);
            caretAt(a, Math.min(at, a.childNodes.length));
        } else {
            tidy(a);
        }
        var s = window.getSelection();
        if (s.rangeCount && !blockOf(s.getRangeAt(0).startContainer)) caretAt(a, 0);
        return true;
    }

    function split(range) {
        var block = blockOf(range.startContainer);
        if (!block || block.classList.contains('fixed')) return false;
        var hint = segmentBefore(block, range);
        var tail = document.createRange();
        tail.setStart(range.startContainer, range.startOffset);
        tail.setEnd(block, block.childNodes.length);
        var rest = tail.extractContents();
        var next = document.createElement('p');
        next.className = block.className;
        next.dataset.ppr = block.dataset.ppr;
        next.dataset.c = block.dataset.c;
        if (hint !== undefined) next.dataset.hint = hint;
        next.appendChild(rest);
        // Pieces the split left empty go; the view shows no empty runs.
        [block, next].forEach(function (b) {
            b.querySelectorAll('[data-seg]').forEach(function (span) {
                if (span.textContent === '') span.remove();
            });
            tidy(b);
        });
        block.after(next);
        caretAt(next, 0);
        return true;
    }

    writeBox.addEventListener('beforeinput', function (e) {
        if (!editing || !editor) return;
        var type = e.inputType;
        var s = window.getSelection();
        if (!s.rangeCount) { e.preventDefault(); return; }
        var range = s.getRangeAt(0);
        var a = blockOf(range.startContainer);
        var b = blockOf(range.endContainer);
        if (!a || !b || a.classList.contains('fixed') || b.classList.contains('fixed')) {
            e.preventDefault();
            return;
        }
        // The browser's undo would replay only its own steps, not the view's.
        if (type === 'historyUndo' || type === 'historyRedo' || type === 'insertFromDrop' ||
            type === 'deleteByDrag' || type.indexOf('format') === 0) {
            e.preventDefault();
            return;
        }
        var text = null;
        if (type === 'insertFromPaste' || type === 'insertReplacementText') {
            var data = e.dataTransfer ? e.dataTransfer.getData('text/plain') : (e.data || '');
            text = data.replace(/\r\n|[\r\n\u2028\u2029]/g, ' ');
        } else if (type === 'insertText' && a !== b) {
            text = e.data || '';
        } else if (type === 'insertParagraph' || type === 'insertLineBreak') {
            e.preventDefault();
            if (!range.collapsed && !deleteSelection(range)) return;
            if (split(window.getSelection().getRangeAt(0))) office.changed();
            return;
        } else if (type.indexOf('delete') === 0) {
            if (!range.collapsed) {
                if (a === b) return; // the browser's own deletion inside a paragraph
                e.preventDefault();
                if (deleteSelection(range)) office.changed();
                return;
            }
            var backward = /Backward$/.test(type);
            var edge = document.createRange();
            if (backward) { edge.setStart(a, 0); edge.setEnd(range.startContainer, range.startOffset); }
            else { edge.setStart(range.startContainer, range.startOffset); edge.setEnd(a, a.childNodes.length); }
            if (!isEmpty(edge)) return;
            e.preventDefault();
            var other = backward ? a.previousElementSibling : a.nextElementSibling;
            if (!editor.joinable(a, other)) return;
            if (backward) join(other, a); else join(a, other);
            office.changed();
            return;
        } else if (type !== 'insertText' && type !== 'insertCompositionText') {
            e.preventDefault();
            return;
        }
        if (text === null) return;
        e.preventDefault();
        if (!range.collapsed && !deleteSelection(range)) return;
        if (text) document.execCommand('insertText', false, text);
        else office.changed();
    });

    writeBox.addEventListener('input', function () {
        if (editing) office.changed();
    });
    writeBox.addEventListener('dragstart', function (e) { e.preventDefault(); });
    // A tab key writes a tab (a w:tab in the run), as in the text editor.
    writeBox.addEventListener('keydown', function (e) {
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
            if (kind === 'docx') { zoomDocx(dir); zoomWrite(dir); } else zoomText(dir);
        }
    });
})();
