// Draws the welcome picture: the Sphinx of the Bucegi, a stone head in profile
// on its plateau, against a dusk sky over layered Romanian hills.
//
//   ./build.sh && ./welcome_picture ../../assets/images/welcome_sfinx.jpg
//
// Deterministic: the same program always draws the same picture.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>
#include <cstdio>

namespace {

constexpr int W = 1600;
constexpr int H = 900;
const QPointF sun(1130, 612);

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// A ridge line made of a few gentle waves, closed down to the bottom edge.
QPainterPath ridge(double base, const std::initializer_list<QPointF>& waves, double phase) {
    QPainterPath path;
    path.moveTo(0, H);
    for (int x = 0; x <= W; x += 8) {
        double y = base;
        int i = 0;
        for (const QPointF& w : waves) // w: (wavelength, amplitude)
            y += w.y() * std::sin(x / w.x() * 2 * M_PI + phase * (++i));
        path.lineTo(x, y);
    }
    path.lineTo(W, H);
    path.closeSubpath();
    return path;
}

void sky(QPainter& p) {
    QLinearGradient g(0, 0, 0, 640);
    g.setColorAt(0.00, QColor(0x16, 0x1f, 0x43));
    g.setColorAt(0.30, QColor(0x2c, 0x3a, 0x6e));
    g.setColorAt(0.58, QColor(0x6f, 0x5f, 0x95));
    g.setColorAt(0.80, QColor(0xc9, 0x86, 0x8f));
    g.setColorAt(1.00, QColor(0xf1, 0xb8, 0x85));
    p.fillRect(0, 0, W, H, g);

    // The warm glow around the setting sun.
    QRadialGradient glow(sun, 560);
    glow.setColorAt(0.0, QColor(255, 214, 160, 170));
    glow.setColorAt(0.35, QColor(246, 170, 130, 70));
    glow.setColorAt(1.0, QColor(246, 170, 130, 0));
    p.fillRect(0, 0, W, H, glow);

    // A few early stars, only where the sky is already dark.
    QRandomGenerator rng(1848);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        const double x = rng.bounded(W);
        const double y = rng.bounded(260.0) * rng.bounded(1.0);
        const double a = (1.0 - y / 260.0) * (0.35 + 0.5 * rng.bounded(1.0));
        const double r = 0.6 + rng.bounded(1.1);
        p.setBrush(QColor::fromRgbF(1, 0.97f, 0.9f, float(a)));
        p.drawEllipse(QPointF(x, y), r, r);
    }

    // A thin crescent moon high on the right.
    QPainterPath moon;
    moon.addEllipse(QPointF(1390, 150), 26, 26);
    QPainterPath bite;
    bite.addEllipse(QPointF(1401, 143), 24, 24);
    p.setBrush(QColor(255, 244, 222, 215));
    p.drawPath(moon.subtracted(bite));

    // The sun itself, half gone behind the far hills.
    QRadialGradient disc(sun, 46);
    disc.setColorAt(0.0, QColor(255, 240, 205));
    disc.setColorAt(0.8, QColor(255, 220, 170));
    disc.setColorAt(1.0, QColor(255, 210, 160, 0));
    p.setBrush(disc);
    p.drawEllipse(sun, 46, 46);
}

void mist(QPainter& p, double top, double height, int alpha) {
    QLinearGradient g(0, top, 0, top + height);
    g.setColorAt(0.0, QColor(255, 226, 210, 0));
    g.setColorAt(0.5, QColor(255, 226, 210, alpha));
    g.setColorAt(1.0, QColor(255, 226, 210, 0));
    p.fillRect(QRectF(0, top, W, height), g);
}

void hills(QPainter& p) {
    const QColor haze(0xd9, 0x9c, 0x98);
    struct Layer {
        double base;
        std::initializer_list<QPointF> waves;
        double phase;
        QColor color;
    };
    const Layer layers[] = {
        {600, {{900, 26}, {370, 12}, {150, 4}}, 0.4, QColor(0xa8, 0x7d, 0x97)},
        {640, {{1100, 34}, {420, 16}, {170, 5}}, 1.3, QColor(0x7c, 0x62, 0x8c)},
        {690, {{1300, 40}, {520, 18}, {210, 6}}, 2.1, QColor(0x55, 0x4a, 0x78)},
    };
    int n = 0;
    for (const Layer& l : layers) {
        QLinearGradient g(0, l.base - 60, 0, H);
        g.setColorAt(0.0, l.color);
        g.setColorAt(1.0, mix(l.color, QColor(0x24, 0x22, 0x40), 0.55));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(ridge(l.base, l.waves, l.phase));
        mist(p, l.base + 10, 70, 38 - 8 * n);
        ++n;
    }
    (void)haze;
}

// The stone head in profile, facing the sun, on the ridge of its plateau.
QPainterPath sphinx() {
    QPainterPath s;
    s.moveTo(120, 760);
    s.cubicTo(190, 700, 250, 560, 300, 470); // the long back of the rock
    s.cubicTo(325, 420, 350, 385, 395, 365); // nape
    s.cubicTo(440, 345, 500, 345, 535, 372); // crown to forehead
    s.cubicTo(552, 386, 560, 405, 566, 428); // brow
    s.cubicTo(560, 436, 556, 442, 560, 450); // eye socket
    s.cubicTo(572, 468, 590, 486, 594, 500); // nose
    s.cubicTo(586, 508, 574, 510, 568, 512); // under the nose
    s.cubicTo(576, 522, 578, 532, 570, 540); // lips
    s.cubicTo(578, 552, 582, 568, 574, 582); // chin
    s.cubicTo(560, 596, 540, 600, 530, 612); // under the chin
    s.cubicTo(540, 640, 566, 670, 610, 700); // the rock below the head
    s.cubicTo(650, 726, 700, 742, 760, 770);
    s.lineTo(760, 840);
    s.lineTo(60, 840);
    s.cubicTo(80, 810, 100, 785, 120, 760);
    s.closeSubpath();
    return s;
}

void plateau(QPainter& p) {
    // The near ridge the rock stands on, darkest of all.
    QPainterPath near = ridge(752, {{1500, 22}, {610, 10}, {230, 4}}, 0.9);
    QLinearGradient g(0, 700, 0, H);
    g.setColorAt(0.0, QColor(0x2e, 0x2b, 0x4c));
    g.setColorAt(1.0, QColor(0x14, 0x13, 0x26));
    p.setPen(Qt::NoPen);
    p.setBrush(g);

    // The lower rocks of the plateau behind the head.
    QPainterPath shoulder;
    shoulder.moveTo(0, 690);
    shoulder.cubicTo(60, 670, 120, 640, 170, 628);
    shoulder.cubicTo(200, 622, 215, 640, 240, 660);
    shoulder.lineTo(260, 840);
    shoulder.lineTo(0, 840);
    shoulder.closeSubpath();
    p.setBrush(QColor(0x33, 0x2e, 0x52));
    p.drawPath(shoulder);

    const QPainterPath rock = sphinx();
    QLinearGradient stone(300, 360, 600, 760);
    stone.setColorAt(0.0, QColor(0x3b, 0x35, 0x5c));
    stone.setColorAt(1.0, QColor(0x1f, 0x1c, 0x36));
    p.setBrush(stone);
    p.drawPath(rock);

    // Strata in the stone, faint, and the last light on the face.
    p.save();
    p.setClipPath(rock);
    QRandomGenerator rng(1935);
    for (int i = 0; i < 11; ++i) {
        const double y = 392 + i * 34 + rng.bounded(14.0);
        const double tilt = rng.bounded(24.0) - 12;
        QPainterPath band;
        band.moveTo(150, y + 14 + tilt);
        band.cubicTo(300, y - 8 - tilt, 430 + rng.bounded(60.0), y + 20, 640, y + tilt);
        p.setPen(QPen(QColor(255, 230, 215, 6 + (i % 3) * 4), 1.6 + rng.bounded(1.6)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(band);
    }
    QLinearGradient rim(420, 0, 600, 0);
    rim.setColorAt(0.0, QColor(255, 196, 150, 0));
    rim.setColorAt(1.0, QColor(255, 196, 150, 150));
    p.setPen(QPen(QBrush(rim), 5));
    p.drawPath(rock);
    p.restore();

    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(near);
}

void trees(QPainter& p) {
    // Fir trees along the near ridge, smaller further right.
    QRandomGenerator rng(1918);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x12, 0x11, 0x22));
    for (int i = 0; i < 34; ++i) {
        const double x = 640 + i * 28 + rng.bounded(18.0);
        if (x > W + 20) break;
        const double h = 34 + rng.bounded(40.0) - i * 0.5;
        const double base = 760 + 18 * std::sin(x / 1500.0 * 2 * M_PI + 0.9) + 8;
        const double w = h * 0.34;
        QPainterPath t;
        t.moveTo(x, base - h);
        for (int k = 0; k < 3; ++k) { // three tiers of branches
            const double y = base - h + h * (k + 1) / 3.2;
            const double half = w * (0.55 + 0.25 * k);
            t.lineTo(x + half, y);
            t.lineTo(x + half * 0.45, y);
        }
        t.lineTo(x + 2, base);
        t.lineTo(x - 2, base);
        for (int k = 2; k >= 0; --k) {
            const double y = base - h + h * (k + 1) / 3.2;
            const double half = w * (0.55 + 0.25 * k);
            t.lineTo(x - half * 0.45, y);
            t.lineTo(x - half, y);
        }
        t.closeSubpath();
        p.drawPath(t);
    }
}

void foreground(QPainter& p) {
    QPainterPath front = ridge(840, {{1700, 18}, {520, 8}}, 2.6);
    QLinearGradient g(0, 800, 0, H);
    g.setColorAt(0.0, QColor(0x1a, 0x18, 0x30));
    g.setColorAt(1.0, QColor(0x0d, 0x0c, 0x19));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(front);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("welcome_sfinx.jpg");

    QImage image(W, H, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    sky(p);
    hills(p);
    plateau(p);
    trees(p);
    foreground(p);
    p.end();

    if (qEnvironmentVariableIsSet("WELCOME_PREVIEW_PNG"))
        image.save(qEnvironmentVariable("WELCOME_PREVIEW_PNG"), "PNG");
    if (!image.save(out, "JPG", 85)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s: %dx%d\n", qPrintable(out), W, H);
    return 0;
}
