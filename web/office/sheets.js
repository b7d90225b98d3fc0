// Spreadsheets: exceljs reads and writes the .xlsx, jspreadsheet shows and
// edits its sheets, fast-formula-parser computes the formulas.
//
// Cell text never runs as code: the grid's own formulas are off (they build
// JavaScript from cell text), a formula cell gets its computed value and a
// text beginning with "=" stays text.
(function () {
    'use strict';

    var box = document.getElementById('sheet');
    var status = document.getElementById('status');
    var zoom = office.cssZoom(box);

    jSuites.setDictionary({
        'Search': 'Caută',
        'Show ': 'Arată ',
        'entries': 'rânduri',
        'No records found': 'Nu s-a găsit nimic',
        'Showing page {0} of {1} entries': 'Pagina {0} din {1}',
        'Copy...': 'Copiază...',
        'Save as...': 'Salvează ca...',
        'About': 'Despre'
    });

    var FormulaError = FormulaParser.FormulaError;

    var opened = null;   // the bytes as loaded; exported as they are until an edit
    var book = null;     // the exceljs workbook
    var sheets = [];     // every worksheet: {ws, name, rows, cols, values, formulas}
    var shownSheets = []; // the sheet of each grid tab
    var grids = [];      // the grid's worksheets, by tab
    var refusal = null;  // why the file cannot be edited here, or null
    var readOnlyLoad = false;
    var writing = false;
    var edited = false;
    var quiet = 0;       // > 0 while the page itself sets cells
    var loading = 0;

    function two(n) { return n < 10 ? '0' + n : String(n); }

    function letters(n) {
        var s = '';
        for (n += 1; n > 0; n = Math.floor((n - 1) / 26))
            s = String.fromCharCode(65 + (n - 1) % 26) + s;
        return s;
    }

    function key(r, c) { return r + ',' + c; }

    function isError(v) { return v instanceof FormulaError; }

    function errorText(v) {
        return String(v.error || (v.toString && v.toString()) || '#VALUE!');
    }

    // A number as the cell's number format shows it: decimals and percent;
    // the rest as a short decimal.
    function number(value, format) {
        var f = String(format || '').split(';')[0].replace(/"[^"]*"|\[[^\]]*\]/g, '');
        if (f && f !== 'General' && /[0#]/.test(f)) {
            var dot = f.match(/\.([0#]+)/);
            var decimals = dot ? dot[1].length : 0;
            var v = f.indexOf('%') >= 0 ? value * 100 : value;
            var text = v.toFixed(decimals);
            if (/#,##/.test(f)) {
                var parts = text.split('.');
                parts[0] = parts[0].replace(/\B(?=(\d{3})+(?!\d))/g, ',');
                text = parts.join('.');
            }
            return f.indexOf('%') >= 0 ? text + '%' : text;
        }
        return String(Number(value.toPrecision(12)));
    }

    // A cell as the sheet shows it; dates as day.month.year.
    function shown(value, format) {
        if (value === null || value === undefined) return '';
        if (value instanceof Date) {
            var date = two(value.getUTCDate()) + '.' + two(value.getUTCMonth() + 1) + '.' +
                value.getUTCFullYear();
            var h = value.getUTCHours(), m = value.getUTCMinutes();
            return h || m ? date + ' ' + two(h) + ':' + two(m) : date;
        }
        if (isError(value)) return errorText(value);
        if (typeof value === 'number') return number(value, format);
        if (typeof value === 'boolean') return value ? 'TRUE' : 'FALSE';
        if (typeof value === 'object') {
            if (value.richText) return value.richText.map(function (r) { return r.text; }).join('');
            if ('result' in value || 'formula' in value || 'sharedFormula' in value)
                return shown(value.result, format);
            if (value.error) return String(value.error);
            if ('text' in value) return shown(value.text, format);
            return '';
        }
        return String(value);
    }

    // The plain value of a cell that holds no formula.
    function plain(value) {
        if (value === undefined) return null;
        if (value && typeof value === 'object' && !(value instanceof Date)) {
            if (value.richText) return value.richText.map(function (r) { return r.text; }).join('');
            if (value.error) return new FormulaError(value.error);
            if ('text' in value) return plain(value.text);
            return null;
        }
        return value;
    }

    // ---- Which workbooks can be written ----------------------------------

    // The parts exceljs reads and writes back; anything else would be lost.
    var kept = [
        /^\[Content_Types\]\.xml$/, /^_rels\/\.rels$/, /^docProps\/(core|app)\.xml$/,
        /^xl\/workbook\.xml$/, /^xl\/_rels\/workbook\.xml\.rels$/,
        /^xl\/worksheets\/sheet\d+\.xml$/, /^xl\/worksheets\/_rels\/sheet\d+\.xml\.rels$/,
        /^xl\/styles\.xml$/, /^xl\/sharedStrings\.xml$/, /^xl\/theme\/theme\d+\.xml$/,
        /^xl\/drawings\/drawing\d+\.xml$/, /^xl\/drawings\/_rels\/drawing\d+\.xml\.rels$/,
        /^xl\/media\/[^/]+$/, /^xl\/comments\d+\.xml$/, /^xl\/drawings\/vmlDrawing\d+\.vml$/,
        /^xl\/tables\/table\d+\.xml$/,
        // The calculation chain is only a cache that the spreadsheet rebuilds.
        /^xl\/calcChain\.xml$/
    ];

    var partNames = [
        [/^xl\/charts\/|^xl\/chartsheets\//, 'grafice'],
        [/^xl\/pivotTables\/|^xl\/pivotCache\//, 'tabele pivot'],
        [/vbaProject\.bin$/, 'macrocomenzi'],
        [/^xl\/externalLinks\//, 'legături către alte fișiere'],
        [/^xl\/slicers\/|^xl\/slicerCaches\/|^xl\/timelines?\//, 'filtre vizuale'],
        [/^customXml\//, 'date XML proprii']
    ];

    function refusalOf(zip) {
        var names = Object.keys(zip.files).filter(function (n) { return !zip.files[n].dir; });
        for (var i = 0; i < names.length; i++) {
            var name = names[i];
            if (kept.some(function (re) { return re.test(name); })) continue;
            for (var k = 0; k < partNames.length; k++)
                if (partNames[k][0].test(name)) return Promise.resolve(partNames[k][1]);
            return Promise.resolve('părți pe care editorul nu le păstrează (' + name + ')');
        }
        var checks = names.filter(function (n) {
            return /^xl\/worksheets\/sheet\d+\.xml$|^xl\/drawings\/drawing\d+\.xml$/.test(n);
        }).map(function (name) {
            return zip.file(name).async('string').then(function (xml) {
                if (/^xl\/worksheets\//.test(name) && /<([A-Za-z_][\w.-]*:)?extLst[\s>/]/.test(xml))
                    return 'extensii de foaie (' + name + ') pe care editorul nu le păstrează';
                if (/^xl\/drawings\//.test(name) &&
                    /<([A-Za-z_][\w.-]*:)?(graphicFrame|sp|cxnSp|grpSp|AlternateContent)[\s>/]/.test(xml))
                    return 'desene care nu sunt imagini';
                return null;
            });
        });
        return Promise.all(checks).then(function (found) {
            return found.filter(Boolean)[0] || null;
        });
    }

    // ---- Formulas --------------------------------------------------------

    var computed = null;  // key "sheet!r,c" → result during one pass
    var computing = null;

    function sheetIndex(name) {
        if (name === undefined || name === null || name === '') return -1;
        var lower = String(name).toLowerCase();
        for (var i = 0; i < sheets.length; i++)
            if (sheets[i].name.toLowerCase() === lower) return i;
        return -1;
    }

    function serial(date) { return date.getTime() / 86400000 + 25569; }

    function valueAt(si, r, c) {
        var s = sheets[si];
        if (!s || r < 1 || c < 1 || r > s.rows || c > s.cols) return null;
        var f = s.formulas.get(key(r, c));
        if (f) return evaluate(si, r, c, f);
        var v = s.values[r - 1][c - 1];
        if (v instanceof Date) return serial(v);
        return v === undefined ? null : v;
    }

    var parser = new FormulaParser({
        onCell: function (ref) {
            var si = ref.sheet === undefined ? current : sheetIndex(ref.sheet);
            if (si < 0) throw FormulaError.REF;
            return valueAt(si, ref.row, ref.col);
        },
        onRange: function (ref) {
            var si = ref.sheet === undefined ? current : sheetIndex(ref.sheet);
            if (si < 0) throw FormulaError.REF;
            var s = sheets[si];
            var out = [];
            var lastRow = Math.min(ref.to.row, s.rows), lastCol = Math.min(ref.to.col, s.cols);
            for (var r = ref.from.row; r <= lastRow; r++) {
                var line = [];
                for (var c = ref.from.col; c <= lastCol; c++) line.push(valueAt(si, r, c));
                out.push(line);
            }
            return out;
        },
        onVariable: function () { throw FormulaError.NAME; },
        functions: {
            // Nothing a cell holds reaches the network.
            WEBSERVICE: function () { throw FormulaError.VALUE; }
        }
    });

    var current = 0; // the sheet of the formula being computed

    function evaluate(si, r, c, f) {
        var id = si + '!' + key(r, c);
        if (computed.has(id)) return computed.get(id);
        if (computing.has(id)) return FormulaError.REF; // a cycle
        computing.add(id);
        var before = current;
        current = si;
        var result;
        try {
            result = parser.parse(f.text, { sheet: sheets[si].name, row: r, col: c });
            if (Array.isArray(result)) result = Array.isArray(result[0]) ? result[0][0] : result[0];
            if (result === undefined) result = null;
        } catch (e) {
            // An unknown function comes wrapped as "#ERROR!"; the spreadsheet says #NAME?.
            var details = e && e.details && (e.details.message || String(e.details));
            if (isError(e) && /is not implemented/.test(details || '')) result = FormulaError.NAME;
            else result = isError(e) ? e : new FormulaError('#VALUE!');
        }
        current = before;
        computing.delete(id);
        computed.set(id, result);
        return result;
    }

    function recompute() {
        computed = new Map();
        computing = new Set();
        sheets.forEach(function (s, si) {
            s.formulas.forEach(function (f, k) {
                var rc = k.split(',');
                f.result = evaluate(si, +rc[0], +rc[1], f);
            });
        });
    }

    // ---- The grid --------------------------------------------------------

    // Beyond these the sheet would take minutes to lay out; the rest is left out.
    var kMaxRows = 100000;
    var kMaxColumns = 1000;
    var cut = false;

    function colour(c) {
        if (!c || typeof c.argb !== 'string' || !/^[0-9A-Fa-f]{8}$/.test(c.argb)) return null;
        return '#' + c.argb.substring(2);
    }

    // The cell's style as CSS, from exceljs's parsed style only (numbers and
    // fixed words), so nothing of the file is copied into the CSS text.
    function css(style) {
        if (!style) return '';
        var out = [];
        var font = style.font;
        if (font) {
            if (font.bold) out.push('font-weight: bold');
            if (font.italic) out.push('font-style: italic');
            var lines = [];
            if (font.underline) lines.push('underline');
            if (font.strike) lines.push('line-through');
            if (lines.length) out.push('text-decoration: ' + lines.join(' '));
            if (colour(font.color)) out.push('color: ' + colour(font.color));
            if (typeof font.size === 'number' && font.size > 0 && font.size < 200)
                out.push('font-size: ' + Math.round(font.size * 4 / 3) + 'px');
        }
        var fill = style.fill;
        if (fill && fill.type === 'pattern' && fill.pattern === 'solid' && colour(fill.fgColor))
            out.push('background-color: ' + colour(fill.fgColor));
        var border = style.border;
        if (border) {
            ['top', 'right', 'bottom', 'left'].forEach(function (side) {
                var b = border[side];
                if (!b || !b.style) return;
                var width = /medium|thick/.test(b.style) ? (b.style === 'thick' ? 3 : 2) : 1;
                var kind = /dash|dot/i.test(b.style) ? (/dot/i.test(b.style) ? 'dotted' : 'dashed')
                                                      : b.style === 'double' ? 'double' : 'solid';
                out.push('border-' + side + ': ' + width + 'px ' + kind + ' ' +
                         (colour(b.color) || '#000000'));
            });
        }
        var a = style.alignment;
        if (a) {
            var h = { left: 'left', center: 'center', right: 'right', justify: 'justify',
                      centerContinuous: 'center', distributed: 'justify' }[a.horizontal];
            if (h) out.push('text-align: ' + h);
            var v = { top: 'top', middle: 'middle', bottom: 'bottom' }[a.vertical];
            if (v) out.push('vertical-align: ' + v);
            if (a.wrapText) out.push('white-space: pre-wrap');
        }
        return out.join('; ');
    }

    function modelOf(ws) {
        var rows = Math.max(Math.min(ws.rowCount, kMaxRows), 1);
        var cols = Math.max(Math.min(ws.columnCount, kMaxColumns), 1);
        if (ws.rowCount > kMaxRows || ws.columnCount > kMaxColumns) cut = true;
        var values = [], formats = [], styles = {};
        var right = []; // per unaligned cell with a value: whether it is a number
        var formulas = new Map();
        for (var r = 1; r <= rows; r++) {
            var line = new Array(cols), fline = new Array(cols);
            var row = ws.getRow(r);
            for (var c = 1; c <= cols; c++) {
                var cell = row.getCell(c);
                var value = cell.value;
                fline[c - 1] = cell.numFmt;
                if (value && typeof value === 'object' &&
                    ('formula' in value || 'sharedFormula' in value)) {
                    var text = cell.formula;
                    if (typeof text === 'string' && text)
                        formulas.set(key(r, c), { text: text.replace(/^=/, ''), result: null });
                    line[c - 1] = plain(value.result);
                } else {
                    line[c - 1] = plain(value);
                }
                var style = css(cell.style);
                if (style) styles[letters(c - 1) + r] = style;
                var v = line[c - 1];
                if (v !== null && v !== '' &&
                    !(cell.style && cell.style.alignment && cell.style.alignment.horizontal))
                    (right[r - 1] = right[r - 1] || [])[c - 1] =
                        typeof v === 'number' || v instanceof Date || formulas.has(key(r, c));
            }
            values.push(line);
            formats.push(fline);
        }
        // Unaligned numbers and dates sit on the right, as in a spreadsheet: a
        // column takes the side of most of its cells, a style only the others
        // (one style per cell would take the grid seconds to lay out).
        var sides = [];
        for (var k = 0; k < cols; k++) {
            var numbers = 0, texts = 0;
            for (var y = 0; y < rows; y++) {
                if (!right[y] || right[y][k] === undefined) continue;
                if (right[y][k]) numbers++; else texts++;
            }
            sides.push(numbers > texts ? 'right' : 'left');
            for (var z = 0; z < rows; z++) {
                if (!right[z] || right[z][k] === undefined) continue;
                var side = right[z][k] ? 'right' : 'left';
                if (side === sides[k]) continue;
                var name = letters(k) + (z + 1);
                styles[name] = (styles[name] ? styles[name] + '; ' : '') + 'text-align: ' + side;
            }
        }
        return { ws: ws, name: ws.name, rows: rows, cols: cols, values: values, formats: formats,
                 styles: styles, formulas: formulas, sides: sides };
    }

    function textAt(s, r, c) {
        var f = s.formulas.get(key(r, c));
        return shown(f ? f.result : s.values[r - 1][c - 1], s.formats[r - 1][c - 1]);
    }

    function worksheetOf(s) {
        var ws = s.ws;
        var data = [];
        for (var r = 1; r <= s.rows; r++) {
            var line = new Array(s.cols);
            for (var c = 1; c <= s.cols; c++) line[c - 1] = textAt(s, r, c);
            data.push(line);
        }
        var columns = [];
        for (var k = 1; k <= s.cols; k++) {
            var width = ws.getColumn(k).width;
            columns.push({ type: 'text', title: letters(k - 1), align: s.sides[k - 1],
                           width: width ? Math.round(width * 7 + 5) : 100 });
        }
        var rowsOptions = {};
        for (var y = 1; y <= s.rows; y++) {
            var height = ws.getRow(y).height;
            if (height) rowsOptions[y - 1] = { height: Math.round(height * 4 / 3) + 'px' };
        }
        var merges = {};
        (ws.model.merges || []).forEach(function (range) {
            var parts = range.split(':');
            if (parts.length !== 2) return;
            var a = ws.getCell(parts[0]), b = ws.getCell(parts[1]);
            if (a.row > s.rows || a.col > s.cols) return;
            var span = [Math.min(b.col, s.cols) - a.col + 1, Math.min(b.row, s.rows) - a.row + 1];
            if (span[0] > 1 || span[1] > 1) merges[letters(a.col - 1) + a.row] = span;
        });
        return {
            worksheetName: ws.name,
            data: data,
            columns: columns,
            rows: rowsOptions,
            style: s.styles,
            mergeCells: merges,
            minDimensions: [s.cols, s.rows],
            editable: false,
            parseFormulas: false,
            parseHTML: false,
            search: true,
            allowInsertRow: false,
            allowInsertColumn: false,
            allowDeleteRow: false,
            allowDeleteColumn: false,
            allowRenameColumn: false,
            allowComments: false,
            columnDrag: false,
            rowDrag: false,
            columnSorting: false,
            columnResize: false,
            rowResize: false,
            selectionCopy: false,
            tableOverflow: true,
            tableWidth: '100%',
            tableHeight: Math.max(window.innerHeight - 140, 200) + 'px',
            lazyLoading: s.rows > 100
        };
    }

    function tabOf(worksheet) {
        var i = grids.indexOf(worksheet);
        return i < 0 ? null : shownSheets[i];
    }

    // The value a typed text stands for: a number (a decimal point or comma,
    // thousands as the grid shows them, a percent), a day.month.year date, or
    // the text itself.
    function typed(text) {
        var t = String(text === null || text === undefined ? '' : text);
        var trimmed = t.trim();
        if (trimmed === '') return null;
        var percent = /%$/.test(trimmed);
        var digits = percent ? trimmed.slice(0, -1).trim() : trimmed;
        if (/^[-+]?\d{1,3}(,\d{3})+(\.\d+)?$/.test(digits)) digits = digits.replace(/,/g, '');
        if (/^[-+]?\d+([.,]\d+)?$/.test(digits)) {
            var n = Number(digits.replace(',', '.'));
            return percent ? n / 100 : n;
        }
        var d = /^(\d{1,2})\.(\d{1,2})\.(\d{4})$/.exec(trimmed);
        if (d) {
            var date = new Date(Date.UTC(+d[3], +d[2] - 1, +d[1]));
            if (date.getUTCDate() === +d[1] && date.getUTCMonth() === +d[2] - 1) return date;
        }
        return t;
    }

    // Sets the grid's text of cells the page computes, without an edit.
    function refreshFormulas() {
        quiet++;
        try {
            grids.forEach(function (grid, tab) {
                var s = shownSheets[tab];
                s.formulas.forEach(function (f, k) {
                    var rc = k.split(',');
                    var text = textAt(s, +rc[0], +rc[1]);
                    if (grid.getValueFromCoords(+rc[1] - 1, +rc[0] - 1) !== text)
                        grid.setValueFromCoords(+rc[1] - 1, +rc[0] - 1, text, true);
                });
            });
        } finally {
            quiet--;
        }
    }

    function onBeforeChange(worksheet, cell, x, y, value) {
        var s = tabOf(worksheet);
        if (quiet || !s) return undefined;
        // A formula cell shows its result; what lands on it is not kept.
        if (!writing || s.formulas.has(key(+y + 1, +x + 1))) return textAt(s, +y + 1, +x + 1);
        return String(value === null || value === undefined ? '' : value);
    }

    function onChange(worksheet, cell, x, y, value) {
        var s = tabOf(worksheet);
        if (quiet || !s || !writing) return;
        var r = +y + 1, c = +x + 1;
        if (s.formulas.has(key(r, c)) || r > s.rows || c > s.cols) return;
        var v = typed(value);
        s.values[r - 1][c - 1] = v;
        s.edits = s.edits || new Map();
        s.edits.set(key(r, c), v);
        recompute();
        refreshFormulas();
        var text = textAt(s, r, c);
        if (text !== String(value)) {
            quiet++;
            try { worksheet.setValueFromCoords(c - 1, r - 1, text, true); } finally { quiet--; }
        }
        edited = true;
        office.changed();
    }

    function onSelection(worksheet, x1, y1) {
        var s = tabOf(worksheet);
        if (!s) return;
        var f = s.formulas.get(key(y1 + 1, x1 + 1));
        status.textContent = f ? letters(x1) + (y1 + 1) + ': =' + f.text : '';
    }

    function open(bytes, name, readOnly) {
        var mine = ++loading;
        opened = bytes;
        writing = false;
        edited = false;
        readOnlyLoad = readOnly;
        refusal = null;
        grids = [];
        status.textContent = '';
        jspreadsheet.destroyAll();
        box.textContent = '';
        var next = new ExcelJS.Workbook();
        var zipped = JSZip.loadAsync(bytes).then(refusalOf, function () {
            return 'o arhivă pe care editorul nu o poate citi întreagă';
        });
        return Promise.all([next.xlsx.load(bytes.slice().buffer), zipped]).then(function (both) {
            if (mine !== loading) return null;
            book = next;
            refusal = both[1];
            sheets = [];
            shownSheets = [];
            cut = false;
            book.eachSheet(function (ws) {
                var s = modelOf(ws);
                sheets.push(s);
                if (ws.state === 'visible' || !ws.state) shownSheets.push(s);
            });
            if (!shownSheets.length)
                throw office.failure('Foaia de calcul nu are nicio foaie de arătat.');
            if (cut && !refusal) refusal = 'foi prea mari pentru a fi arătate întregi';
            recompute();
            // A formula the parser cannot compute shows its error here but keeps
            // the file's result at export.
            return new Promise(function (resolve) {
                jspreadsheet(box, {
                    worksheets: shownSheets.map(worksheetOf),
                    tabs: shownSheets.length > 1,
                    parseFormulas: false,
                    contextMenu: function () { return null; },
                    onbeforechange: onBeforeChange,
                    onchange: onChange,
                    onselection: onSelection,
                    onload: function (spreadsheet) {
                        grids = spreadsheet.worksheets.slice();
                        resolve();
                    }
                });
            });
        }, function (e) {
            throw office.failure('Foaia de calcul nu se poate deschide: fișierul e deteriorat ' +
                                 'sau nu e un fișier .xlsx.', e);
        }).then(function () {
            if (cut)
                office.pageError('foaia e prea mare: se arată doar primele ' + kMaxRows +
                                 ' de rânduri și ' + kMaxColumns + ' de coloane');
        });
    }

    function edit() {
        if (readOnlyLoad) {
            office.pageError('documentul e deschis doar pentru citire');
            return false;
        }
        if (refusal) {
            office.pageError('foaia de calcul se poate doar citi aici: are ' + refusal);
            return false;
        }
        writing = true;
        grids.forEach(function (grid) {
            grid.options.editable = true;
            var s = tabOf(grid);
            s.formulas.forEach(function (f, k) {
                var rc = k.split(',');
                grid.setReadOnly(letters(+rc[1] - 1) + rc[0], true);
            });
        });
        document.body.classList.add('writing');
        return true;
    }

    function exportBytes() {
        if (!edited) return opened;
        sheets.forEach(function (s) {
            if (s.edits) s.edits.forEach(function (v, k) {
                var rc = k.split(',');
                s.ws.getCell(+rc[0], +rc[1]).value = isError(v) ? { error: errorText(v) } : v;
            });
            s.formulas.forEach(function (f, k) {
                if (isError(f.result)) return; // the file's own result stays
                var rc = k.split(',');
                var cell = s.ws.getCell(+rc[0], +rc[1]);
                var value = Object.assign({}, cell.value, { result: f.result });
                if (value.result === null) delete value.result;
                cell.value = value;
            });
        });
        book.calcProperties = Object.assign({}, book.calcProperties, { fullCalcOnLoad: true });
        var out;
        return book.xlsx.writeBuffer().then(function (buffer) {
            out = new Uint8Array(buffer);
            return new ExcelJS.Workbook().xlsx.load(out.slice().buffer);
        }).then(function () { return out; }, function (e) {
            throw office.failure('Foaia de calcul nu s-a putut scrie.', e);
        });
    }

    // The search box of the sheet on show.
    function find() {
        var inputs = box.querySelectorAll('input.jss_search');
        for (var i = 0; i < inputs.length; i++) {
            if (inputs[i].offsetParent !== null) {
                inputs[i].focus();
                inputs[i].select();
                return;
            }
        }
    }

    // The grid's undo and redo set cells without telling the page (its events
    // are off meanwhile), so what it showed and what export writes would part;
    // they stay off. Inside a cell's editor the browser's own undo still works.
    window.addEventListener('keydown', function (e) {
        if (!(e.ctrlKey || e.metaKey) || !/^[zy]$/i.test(e.key)) return;
        if (e.target && e.target.closest && e.target.closest('td.editor')) return;
        e.preventDefault();
        e.stopPropagation();
    }, true);

    document.addEventListener('keydown', function (e) {
        if ((e.ctrlKey || e.metaKey) && (e.key === 'f' || e.key === 'F')) {
            e.preventDefault();
            find();
        }
    });

    office.start({
        name: 'jspreadsheet',
        open: open,
        edit: edit,
        exportBytes: exportBytes,
        find: find,
        zoom: zoom
    });
})();
