// Spreadsheets: exceljs reads the .xlsx, jspreadsheet shows its sheets read
// only; export gives back the opened bytes.
(function () {
    'use strict';

    var box = document.getElementById('sheet');
    var opened = null;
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

    function two(n) { return n < 10 ? '0' + n : String(n); }

    // A cell as the sheet shows it: the result of a formula, the text of a
    // rich text or a link, dates as day.month.year.
    function shown(value) {
        if (value === null || value === undefined) return '';
        if (value instanceof Date) {
            var date = two(value.getUTCDate()) + '.' + two(value.getUTCMonth() + 1) + '.' +
                value.getUTCFullYear();
            var h = value.getUTCHours(), m = value.getUTCMinutes();
            return h || m ? date + ' ' + two(h) + ':' + two(m) : date;
        }
        if (typeof value === 'object') {
            if (value.richText) return value.richText.map(function (r) { return r.text; }).join('');
            if ('result' in value || 'formula' in value || 'sharedFormula' in value)
                return shown(value.result);
            if (value.error) return String(value.error);
            if ('text' in value) return shown(value.text);
            return '';
        }
        return String(value);
    }

    function letters(n) {
        var s = '';
        for (n += 1; n > 0; n = Math.floor((n - 1) / 26))
            s = String.fromCharCode(65 + (n - 1) % 26) + s;
        return s;
    }

    // Beyond these the sheet would take minutes to lay out; the rest is left out.
    var kMaxRows = 100000;
    var kMaxColumns = 1000;
    var cut = false;

    function worksheetOf(ws) {
        var rows = Math.max(Math.min(ws.rowCount, kMaxRows), 1);
        var cols = Math.max(Math.min(ws.columnCount, kMaxColumns), 1);
        if (ws.rowCount > kMaxRows || ws.columnCount > kMaxColumns) cut = true;
        var data = [];
        for (var r = 1; r <= rows; r++) {
            var line = new Array(cols);
            var row = ws.getRow(r);
            for (var c = 1; c <= cols; c++) line[c - 1] = shown(row.getCell(c).value);
            data.push(line);
        }
        var columns = [];
        for (var k = 1; k <= cols; k++) {
            var width = ws.getColumn(k).width;
            columns.push({ type: 'text', title: letters(k - 1), width: width ? Math.round(width * 7 + 5) : 100 });
        }
        var merges = {};
        (ws.model.merges || []).forEach(function (range) {
            var parts = range.split(':');
            if (parts.length !== 2) return;
            var a = ws.getCell(parts[0]), b = ws.getCell(parts[1]);
            var span = [b.col - a.col + 1, b.row - a.row + 1];
            if (span[0] > 1 || span[1] > 1) merges[letters(a.col - 1) + a.row] = span;
        });
        return {
            worksheetName: ws.name,
            data: data,
            columns: columns,
            mergeCells: merges,
            minDimensions: [cols, rows],
            editable: false,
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
            selectionCopy: false,
            tableOverflow: true,
            tableWidth: '100%',
            tableHeight: Math.max(window.innerHeight - 110, 200) + 'px',
            lazyLoading: rows > 100
        };
    }

    function open(bytes) {
        opened = bytes;
        jspreadsheet.destroyAll();
        box.textContent = '';
        var book = new ExcelJS.Workbook();
        return book.xlsx.load(bytes.slice().buffer).then(function () {
            var sheets = [];
            cut = false;
            book.eachSheet(function (ws) {
                if (ws.state === 'visible' || !ws.state) sheets.push(worksheetOf(ws));
            });
            if (!sheets.length) throw office.failure('Foaia de calcul nu are nicio foaie de arătat.');
            jspreadsheet(box, {
                worksheets: sheets,
                tabs: false,
                parseFormulas: false,
                contextMenu: function () { return null; }
            });
            if (cut)
                office.pageError('foaia e prea mare: se arată doar primele ' + kMaxRows +
                                 ' de rânduri și ' + kMaxColumns + ' de coloane');
        }, function (e) {
            throw office.failure('Foaia de calcul nu se poate deschide: fișierul e deteriorat ' +
                                 'sau nu e un fișier .xlsx.', e);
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

    document.addEventListener('keydown', function (e) {
        if ((e.ctrlKey || e.metaKey) && (e.key === 'f' || e.key === 'F')) {
            e.preventDefault();
            find();
        }
    });

    office.start({
        name: 'jspreadsheet',
        open: open,
        edit: function () {
            office.pageError('se poate doar citi aici deocamdată');
            return false;
        },
        exportBytes: function () { return opened; },
        find: find,
        zoom: zoom
    });
})();
