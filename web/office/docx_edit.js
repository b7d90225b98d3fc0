// Writing in a Word document without a rich-text engine: the body's and the
// table cells' paragraphs become editable blocks over the document's own
// XML, and export splices only the paragraphs that changed back into the
// original text, so every other byte of word/document.xml stays as it was.
//
// docxEdit.prepare(text) reads the part (throws a Romanian failure when it
// cannot be edited); the result's view() builds the editable blocks and
// serialize() gives the new text, or the original when nothing changed.
(function () {
    'use strict';

    var W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

    // What makes a paragraph stay read-only: tracked changes, content
    // controls and comment ranges, whose structure an edit would break.
    var READ_ONLY = {
        ins: 1, del: 1, moveFrom: 1, moveTo: 1, moveFromRangeStart: 1, moveFromRangeEnd: 1,
        moveToRangeStart: 1, moveToRangeEnd: 1, rPrChange: 1, pPrChange: 1, sdt: 1,
        commentRangeStart: 1, commentRangeEnd: 1, commentReference: 1,
        customXmlInsRangeStart: 1, customXmlDelRangeStart: 1
    };

    // The elements of the text in document order with their source ranges:
    // start, the end of the start tag, the start of the end tag and end.
    // Attribute values are skipped whole, so a '>' inside one ends nothing.
    function scan(text) {
        var nodes = [];
        var stack = [];
        var n = text.length;
        var i = text.indexOf('<');
        while (i >= 0 && i < n) {
            var c = text.charCodeAt(i + 1);
            var close;
            if (c === 0x3f) { // <? ?>
                close = text.indexOf('?>', i + 2);
                if (close < 0) return null;
                i = text.indexOf('<', close + 2);
                continue;
            }
            if (c === 0x21) { // <!-- -->, <![CDATA[ ]]>, <!DOCTYPE
                if (text.startsWith('<!--', i)) close = text.indexOf('-->', i + 4), close = close < 0 ? -1 : close + 3;
                else if (text.startsWith('<![CDATA[', i)) close = text.indexOf(']]>', i + 9), close = close < 0 ? -1 : close + 3;
                else return null; // a document type may declare entities: not ours to splice
                if (close < 0) return null;
                i = text.indexOf('<', close);
                continue;
            }
            var j = i + 1;
            var quote = 0;
            for (; j < n; j++) {
                var d = text.charCodeAt(j);
                if (quote) { if (d === quote) quote = 0; }
                else if (d === 0x22 || d === 0x27) quote = d;
                else if (d === 0x3e) break;
            }
            if (j >= n) return null;
            if (c === 0x2f) { // </name>
                var open = stack.pop();
                if (!open) return null;
                open.closeStart = i;
                open.end = j + 1;
            } else {
                var m = /^[^\s/>]+/.exec(text.substring(i + 1, Math.min(j, i + 200)));
                var node = { name: m ? m[0] : '', start: i, tagEnd: j + 1, closeStart: j + 1, end: j + 1 };
                nodes.push(node);
                if (text.charCodeAt(j - 1) !== 0x2f) stack.push(node);
            }
            i = text.indexOf('<', j + 1);
        }
        return stack.length ? null : nodes;
    }

    function localOf(name) {
        var k = name.indexOf(':');
        return k < 0 ? name : name.substring(k + 1);
    }

    function isW(el, local) {
        return el && el.nodeType === 1 && el.namespaceURI === W && el.localName === local;
    }

    function children(el) {
        var out = [];
        for (var c = el.firstElementChild; c; c = c.nextElementSibling) out.push(c);
        return out;
    }

    function readOnlyInside(el) {
        var all = el.getElementsByTagNameNS(W, '*');
        for (var k = 0; k < all.length; k++)
            if (READ_ONLY[all[k].localName] === 1) return true;
        return false;
    }

    function on(rPr, local) {
        if (!rPr) return false;
        for (var c = rPr.firstElementChild; c; c = c.nextElementSibling)
            if (isW(c, local)) {
                var v = c.getAttributeNS(W, 'val');
                return v !== 'false' && v !== '0' && v !== 'none';
            }
        return false;
    }

    function escapeText(s) {
        return s.replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/g, '')
            .replace(/[\ud800-\udbff](?![\udc00-\udfff])|(^|[^\ud800-\udbff])[\udc00-\udfff]/g, '$1')
            .replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    }

    function prepare(text) {
        var doc = new DOMParser().parseFromString(text, 'application/xml');
        if (doc.getElementsByTagName('parsererror').length)
            throw office.failure('Documentul Word nu se poate modifica: textul lui nu e XML valid.');
        var nodes = scan(text);
        var elements = doc.getElementsByTagName('*');
        if (!nodes || nodes.length !== elements.length)
            throw office.failure('Documentul Word nu se poate modifica aici: structura lui nu e ' +
                                 'una cunoscută.');
        // The n-th element of the tree is the n-th start tag of the text.
        var where = new Map();
        for (var k = 0; k < nodes.length; k++) {
            if (localOf(nodes[k].name) !== elements[k].localName)
                throw office.failure('Documentul Word nu se poate modifica aici: structura lui ' +
                                     'nu e una cunoscută.');
            where.set(elements[k], nodes[k]);
        }
        function raw(el) { var r = where.get(el); return text.substring(r.start, r.end); }
        function startTag(el) { var r = where.get(el); return text.substring(r.start, r.tagEnd); }

        var root = doc.documentElement;
        var body = null;
        for (var c = root.firstElementChild; c; c = c.nextElementSibling)
            if (isW(c, 'body')) body = c;
        if (!isW(root, 'document') || !body)
            throw office.failure('Documentul Word nu are un corp de text.');

        var paragraphs = []; // { el, range, startTag, pPr, q, readOnly, signature }
        var segments = [];   // text runs and kept items: { run, rPr, raw, q }
        var blocks = [];     // what the view shows, in order: paragraphs and tables

        function qualify(el) {
            var prefix = el.prefix;
            return function (local) { return prefix ? prefix + ':' + local : local; };
        }

        function addParagraph(el, container) {
            var p = {
                el: el, range: where.get(el), startTag: startTag(el), pPr: '', q: qualify(el),
                readOnly: readOnlyInside(el), container: container, pieces: [], style: ''
            };
            if (p.startTag.endsWith('/>')) p.startTag = p.startTag.slice(0, -2) + '>';
            var kids = children(el);
            kids.forEach(function (child) {
                if (isW(child, 'pPr')) {
                    p.pPr = raw(child);
                    for (var s = child.firstElementChild; s; s = s.nextElementSibling) {
                        if (isW(s, 'pStyle')) p.style = s.getAttributeNS(W, 'val') || '';
                        if (isW(s, 'numPr')) p.list = true;
                    }
                    return;
                }
                if (!isW(child, 'r')) {
                    // Bookmarks, hyperlinks, fields, math: kept whole.
                    segments.push({ raw: raw(child), run: '', rPr: '', q: p.q });
                    p.pieces.push({ keep: segments.length - 1, label: child.textContent });
                    return;
                }
                var runTag = startTag(child);
                if (runTag.endsWith('/>')) return; // an empty run shows nothing
                var rPr = '';
                var rPrEl = null;
                var text = null;
                var flush = function () {
                    if (text === null) return;
                    segments.push({ run: runTag, rPr: rPr, q: p.q });
                    p.pieces.push({ seg: segments.length - 1, text: text, b: on(rPrEl, 'b'),
                                    i: on(rPrEl, 'i'), u: on(rPrEl, 'u') });
                    text = null;
                };
                children(child).forEach(function (part) {
                    if (isW(part, 'rPr')) { rPr = raw(part); rPrEl = part; return; }
                    if (isW(part, 't')) { text = (text || '') + part.textContent; return; }
                    if (isW(part, 'tab')) { text = (text || '') + '\t'; return; }
                    // Drawings, field characters, breaks, footnote references:
                    // kept whole inside a run with the same properties.
                    flush();
                    segments.push({ raw: raw(part), run: runTag, rPr: rPr, q: p.q });
                    p.pieces.push({ keep: segments.length - 1, label: kindLabel(part) });
                });
                flush();
            });
            paragraphs.push(p);
            return paragraphs.length - 1;
        }

        var containers = 0;
        function walk(parent) {
            var container = containers++;
            var out = [];
            children(parent).forEach(function (child) {
                if (isW(child, 'p')) out.push({ p: addParagraph(child, container) });
                else if (isW(child, 'tbl')) out.push({ table: table(child) });
                else if (isW(child, 'sdt')) out.push({ fixed: child.textContent });
            });
            return out;
        }
        function table(el) {
            return children(el).filter(function (r) { return isW(r, 'tr'); }).map(function (tr) {
                return children(tr).filter(function (tc) { return isW(tc, 'tc'); })
                    .map(function (tc) { return walk(tc); });
            });
        }
        blocks = walk(body);

        var view = null;
        var observer = null;
        var touched = new Set();
        function note(records) {
            records.forEach(function (r) {
                var el = r.target.nodeType === 1 ? r.target : r.target.parentElement;
                var block = el && el.closest('p.block');
                if (block) touched.add(block);
            });
        }

        function pieceNodes(p, block) {
            p.pieces.forEach(function (piece) {
                var span = document.createElement('span');
                if (piece.keep !== undefined) {
                    span.dataset.keep = String(piece.keep);
                    span.contentEditable = 'false';
                    span.className = 'keep';
                    span.textContent = piece.label || '';
                } else {
                    if (!piece.text) return;
                    span.dataset.seg = String(piece.seg);
                    if (piece.b) span.style.fontWeight = 'bold';
                    if (piece.i) span.style.fontStyle = 'italic';
                    if (piece.u) span.style.textDecoration = 'underline';
                    span.textContent = piece.text;
                }
                block.appendChild(span);
            });
            if (!block.firstChild) block.appendChild(document.createElement('br'));
        }

        function buildBlocks(list, into) {
            list.forEach(function (b) {
                if (b.p !== undefined) {
                    var p = paragraphs[b.p];
                    var block = document.createElement('p');
                    block.className = 'block';
                    block.dataset.src = String(b.p);
                    block.dataset.ppr = String(b.p);
                    block.dataset.c = String(p.container);
                    if (/heading|titlu|title/i.test(p.style)) block.classList.add('heading');
                    if (p.list) block.classList.add('list');
                    if (p.readOnly) {
                        block.contentEditable = 'false';
                        block.classList.add('fixed');
                        block.textContent = p.el.textContent;
                    } else {
                        pieceNodes(p, block);
                    }
                    into.appendChild(block);
                } else if (b.table) {
                    var t = document.createElement('table');
                    b.table.forEach(function (row) {
                        var tr = t.insertRow();
                        row.forEach(function (cell) { buildBlocks(cell, tr.insertCell()); });
                    });
                    into.appendChild(t);
                } else {
                    var f = document.createElement('p');
                    f.className = 'block fixed';
                    f.contentEditable = 'false';
                    f.textContent = b.fixed;
                    into.appendChild(f);
                }
            });
        }

        // What a block holds now, in the terms export writes.
        function read(block) {
            var items = [];
            var hint = block.dataset.hint !== undefined ? Number(block.dataset.hint) : -1;
            var last = -1;
            var pending = []; // text seen before any run: it takes the next one's
            var walker = document.createTreeWalker(block, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
                acceptNode: function (n) {
                    if (n.nodeType === 1 && n.parentElement && n.parentElement.closest('[data-keep]'))
                        return NodeFilter.FILTER_REJECT;
                    return NodeFilter.FILTER_ACCEPT;
                }
            });
            function addText(seg, s) {
                var prev = items[items.length - 1];
                if (prev && prev.seg === seg) prev.text += s;
                else items.push({ seg: seg, text: s });
            }
            for (var n = walker.nextNode(); n; n = walker.nextNode()) {
                if (n.nodeType === 1) {
                    if (n.dataset.keep !== undefined) items.push({ keep: Number(n.dataset.keep) });
                    continue;
                }
                if (n.parentElement.closest('[data-keep]')) continue;
                var s = n.data.replace(/[\r\n\u2028\u2029]/g, ' ');
                if (!s) continue;
                var owner = n.parentElement.closest('[data-seg]');
                var seg = owner && block.contains(owner) ? Number(owner.dataset.seg) : last;
                if (seg < 0) { pending.push(s); continue; }
                last = seg;
                if (pending.length) { addText(seg, pending.join('')); pending = []; }
                addText(seg, s);
            }
            if (pending.length) addText(hint, pending.join(''));
            return items.filter(function (it) { return it.keep !== undefined || it.text; });
        }

        function signature(items) { return JSON.stringify(items); }

        // The rest of the part parsed when it was opened, so the new text is
        // well-formed when each paragraph written in it is, parsed with the
        // namespaces in scope where it goes.
        function wellFormed(xml, at) {
            var scope = [];
            for (var el = at.parentNode; el && el.nodeType === 1; el = el.parentNode)
                for (var k = 0; k < el.attributes.length; k++) {
                    var a = el.attributes[k];
                    if (a.name === 'xmlns' || a.name.indexOf('xmlns:') === 0)
                        scope.push(a.name + '="' + a.value.replace(/&/g, '&amp;')
                            .replace(/"/g, '&quot;').replace(/</g, '&lt;') + '"');
                }
            var check = new DOMParser().parseFromString(
                '<check ' + scope.join(' ') + '>' + xml + '</check>', 'application/xml');
            return check.getElementsByTagName('parsererror').length === 0;
        }

        // The paragraph as it was read, in read()'s terms.
        function original(p) {
            return signature(p.pieces.filter(function (piece) {
                return piece.keep !== undefined || piece.text;
            }).map(function (piece) {
                return piece.keep !== undefined ? { keep: piece.keep }
                                                : { seg: piece.seg, text: piece.text };
            }));
        }

        function write(block, src) {
            var from = paragraphs[Number(block.dataset.ppr)];
            var q = from.q;
            var tag = from.startTag;
            if (Number(block.dataset.src) !== Number(block.dataset.ppr) || block.dataset.src === undefined)
                tag = tag.replace(/\s[\w.-]+:(paraId|textId)="[^"]*"/g, ''); // ids stay unique
            var out = [tag, from.pPr];
            read(block).forEach(function (it) {
                if (it.keep !== undefined) {
                    var k = segments[it.keep];
                    out.push(k.run ? k.run + k.rPr + k.raw + '</' + k.q('r') + '>' : k.raw);
                    return;
                }
                var seg = it.seg >= 0 ? segments[it.seg] : { run: '<' + q('r') + '>', rPr: '', q: q };
                out.push(seg.run, seg.rPr);
                it.text.split('\t').forEach(function (chunk, index) {
                    if (index > 0) out.push('<' + seg.q('tab') + '/>');
                    if (chunk)
                        out.push('<' + seg.q('t') + ' xml:space="preserve">' + escapeText(chunk) +
                                 '</' + seg.q('t') + '>');
                });
                out.push('</' + seg.q('r') + '>');
            });
            out.push('</' + q('p') + '>');
            return out.join('');
        }

        return {
            view: function () {
                if (view) return view;
                view = document.createElement('div');
                view.className = 'write-page';
                buildBlocks(blocks, view);
                // Only the blocks whose content changed are read again at
                // export; blocks added or removed show in the grouping.
                observer = new MutationObserver(note);
                observer.observe(view, { subtree: true, childList: true, characterData: true });
                return view;
            },
            serialize: function () {
                if (!view) return text;
                note(observer.takeRecords());
                // Each source paragraph gives way to its block and the new
                // blocks split from it, in order; a paragraph whose block
                // is gone (joined to another) gives way to nothing.
                var groups = paragraphs.map(function () { return null; });
                var anchor = -1;
                view.querySelectorAll('p.block').forEach(function (block) {
                    if (block.classList.contains('fixed')) { anchor = -1; return; }
                    if (block.dataset.src !== undefined) {
                        anchor = Number(block.dataset.src);
                        groups[anchor] = [block];
                    } else if (anchor >= 0) {
                        groups[anchor].push(block);
                    }
                });
                var parts = [];
                var at = 0;
                var edited = false;
                paragraphs.forEach(function (p, index) {
                    if (p.readOnly) return;
                    var g = groups[index];
                    if (g && g.length === 1 && g[0].dataset.ppr === String(index) &&
                        (!touched.has(g[0]) || signature(read(g[0])) === original(p)))
                        return;
                    edited = true;
                    var written = g ? g.map(function (b) { return write(b); }).join('') : '';
                    if (!wellFormed(written, p.el))
                        throw office.failure('Documentul modificat nu mai e un document Word ' +
                                             'valid; nu s-a salvat nimic.');
                    parts.push(text.substring(at, p.range.start));
                    parts.push(written);
                    at = p.range.end;
                });
                if (!edited) return text;
                parts.push(text.substring(at));
                return parts.join('');
            },
            // For the view's editing: may two blocks be joined?
            joinable: function (a, b) {
                return a && b && a.classList.contains('block') && b.classList.contains('block') &&
                    !a.classList.contains('fixed') && !b.classList.contains('fixed') &&
                    a.dataset.c === b.dataset.c;
            }
        };
    }

    function kindLabel(part) {
        switch (part.localName) {
        case 'drawing': case 'pict': case 'object': return '[imagine]';
        case 'footnoteReference': return '[notă]';
        case 'endnoteReference': return '[notă de final]';
        case 'br': return part.getAttributeNS(W, 'type') === 'page' ? '' : '↵';
        default: return '';
        }
    }

    window.docxEdit = { prepare: prepare, scan: scan };
})();
