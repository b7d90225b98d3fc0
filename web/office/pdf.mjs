// PDF documents, shown only, with pdf.js and its viewer (search, zoom);
// export gives back the opened bytes.
import * as pdfjsLib from '../node_modules/pdfjs-dist/legacy/build/pdf.mjs';

const base = new URL('../node_modules/pdfjs-dist/', import.meta.url);
pdfjsLib.GlobalWorkerOptions.workerSrc = new URL('legacy/build/pdf.worker.mjs', base).href;
// The viewer module takes the library from the global object as it loads.
globalThis.pdfjsLib = pdfjsLib;
const viewerLib = await import('../node_modules/pdfjs-dist/legacy/web/pdf_viewer.mjs');

const container = document.getElementById('viewerContainer');
const eventBus = new viewerLib.EventBus();
const linkService = new viewerLib.PDFLinkService({ eventBus });
const findController = new viewerLib.PDFFindController({ eventBus, linkService });
const viewer = new viewerLib.PDFViewer({
    container,
    eventBus,
    linkService,
    findController,
    textLayerMode: 1,
    annotationMode: pdfjsLib.AnnotationMode.ENABLE,
    removePageBorders: false
});
linkService.setViewer(viewer);
eventBus.on('pagesinit', () => {
    viewer.currentScaleValue = 'page-width';
});

let opened = null;
let task = null;
let shownDoc = null;
let lastQuery = '';

async function open(bytes) {
    opened = bytes;
    if (task) await task.destroy().catch(() => {});
    viewer.setDocument(null);
    linkService.setDocument(null);
    shownDoc = null;
    // The library hands its copy to the worker and detaches it.
    task = pdfjsLib.getDocument({
        data: bytes.slice(),
        isEvalSupported: false,
        enableXfa: false,
        cMapUrl: new URL('cmaps/', base).href,
        cMapPacked: true,
        standardFontDataUrl: new URL('standard_fonts/', base).href
    });
    let doc;
    try {
        doc = await task.promise;
    } catch (e) {
        if (e && e.name === 'PasswordException')
            throw office.failure('PDF-ul e protejat cu parolă și nu se poate deschide aici.', e);
        throw office.failure('PDF-ul nu se poate deschide: fișierul e deteriorat sau nu e un PDF.', e);
    }
    const init = new Promise((resolve) => eventBus.on('pagesinit', resolve, { once: true }));
    shownDoc = doc;
    viewer.setDocument(doc);
    linkService.setDocument(doc, null);
    await init;
}

const bar = office.findBar((query, backwards) => {
    const again = query === lastQuery;
    lastQuery = query;
    eventBus.dispatch('find', {
        source: null,
        type: again ? 'again' : '',
        query,
        caseSensitive: false,
        entireWord: false,
        highlightAll: true,
        findPrevious: backwards,
        matchDiacritics: false
    });
    return true;
});
eventBus.on('updatefindcontrolstate', (e) => {
    const state = bar.input.parentElement.querySelector('.office-find-state');
    state.textContent = e.state === 1 ? 'Nu s-a găsit' : '';
});

office.start({
    name: 'pdfjs',
    open,
    edit: () => false,
    exportBytes: () => opened,
    find: bar.open,
    zoom: (dir) => {
        if (!shownDoc) return;
        if (dir > 0) viewer.increaseScale();
        else if (dir < 0) viewer.decreaseScale();
        else viewer.currentScaleValue = 'page-width';
    }
});
