/*
 * Paints a picture in memory, shows it in a borderless window and takes the window down on a
 * timer, a key or a mouse press. ShowSplashScreen makes the window; Create loads the picture, sets
 * size and place and starts the timer; both ways of closing end in HideSplashScreen. The static
 * pointer ties these together: it is set before Create runs and cleared as soon as closing starts,
 * so a closing window is not found again. The delay and the two texts are globals that this code
 * only reads.
 */
#include "app/ui/frame/SplashWnd.h"

#include <cmath>

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimerEvent>

#include "app/shell/VantreliaApp.h"

CSplashWnd* CSplashWnd::s_pSplashWnd = nullptr;

QImage CDIBitmap::MakePicture()
{
    // Painted in 32-bit colour because QPainter cannot draw on an Indexed8 image; the reduction to
    // a palette comes last.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(236, 240, 246));
    sky.setColorAt(1.0, QColor(196, 206, 222));
    p.fillRect(image.rect(), sky);

    // A sheet of vinyl with a cut path weeded out of it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 110, 170));
    p.drawRoundedRect(QRectF(40, 40, 400, 170), 10, 10);
    QPainterPath star;
    const double cx = 130, cy = 125, ro = 62, ri = 26;
    // Ten corners 36 degrees apart, in turn on the outer and the inner radius. The start at -90
    // degrees is straight up, as y grows downwards: i = 0 gives (130, 63), i = 5 gives (130, 151).
    for (int i = 0; i < 10; ++i) {
        const double a = -3.14159265358979 / 2 + i * 3.14159265358979 / 5;
        const double r = (i % 2) ? ri : ro;
        const QPointF pt(cx + r * std::cos(a), cy + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setBrush(QColor(236, 240, 246));
    p.drawPath(star);
    QPen cut(QColor(240, 200, 60), 2.0, Qt::DashLine);
    p.setPen(cut);
    p.setBrush(Qt::NoBrush);
    p.drawPath(star);

    QFont title("Sans Serif");
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(250, 250, 250));
    p.drawText(QRectF(210, 80, 220, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantrelia"));
    QFont sub("Sans Serif");
    sub.setPixelSize(14);
    p.setFont(sub);
    p.drawText(QRectF(212, 136, 220, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cut path design"));
    p.end();
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

BOOL CDIBitmap::Load()
{
    m_image = MakePicture();
    return m_image.isNull() ? FALSE : TRUE;
}

void CDIBitmap::Draw(QPainter& painter) const
{
    if (!m_image.isNull())
        painter.drawImage(0, 0, m_image);
}

CSplashWnd::CSplashWnd(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

CSplashWnd::~CSplashWnd()
{
    // The deletion after closing is deferred, so a newer splash may already be registered; its
    // pointer must stay.
    if (s_pSplashWnd == this)
        s_pSplashWnd = nullptr;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent)
{
    if (g_nSplashDelay == 0 || s_pSplashWnd != nullptr)
        return;
    auto* splash = new CSplashWnd(parent);
    s_pSplashWnd = splash;
    if (!splash->Create(parent)) {
        // The destructor clears s_pSplashWnd again, so a later call can try anew.
        delete splash;
        return;
    }
    splash->show();
    // Paints at once instead of waiting for the event loop, which may not run yet at start-up.
    splash->repaint();
}

BOOL CSplashWnd::Create(QWidget* parent)
{
    if (!m_bitmap.Load())
        return FALSE;
    setFixedSize(m_bitmap.Width(), m_bitmap.Height());
    // Centred on the owner, or on the screen without one.
    QRect area;
    if (parent != nullptr && parent->isVisible())
        area = parent->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
    // A delay below -1 becomes 1 ms; 0 is already turned away in ShowSplashScreen.
    if (g_nSplashDelay != -1)
        m_nTimerId = startTimer(g_nSplashDelay > 0 ? g_nSplashDelay : 1);
    return TRUE;
}

void CSplashWnd::HideSplashScreen()
{
    // Read before close(), after which the window is due for deletion.
    QWidget* owner = parentWidget();
    if (s_pSplashWnd == this)
        s_pSplashWnd = nullptr;
    if (m_nTimerId != 0) {
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    close();
    if (owner != nullptr)
        owner->update();
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_bitmap.Draw(p);
    if (g_strSplashLegal.empty())
        return;
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    p.setFont(font);
    p.setPen(QColor(0x50, 0x50, 0x50));
    const QRect rc = rect();
    const QFontMetrics fm(font);
    // QRect's bottom is inclusive, hence the + 1. At a height of 300 and a descent of 2 the
    // baseline is 300 - 8 - 2 = 290.
    const int baseline = rc.bottom() + 1 - 8 - fm.descent();
    p.drawText(QPoint(rc.left() + 64, baseline), QString::fromStdString(g_strSplashVersion));
    const QString legal = QString::fromStdString(g_strSplashLegal);
    p.drawText(QPoint(rc.right() + 1 - 16 - fm.horizontalAdvance(legal), baseline), legal);
}

void CSplashWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nTimerId)
        HideSplashScreen();
}

BOOL CSplashWnd::PreTranslateAppMessage(QObject* target, QEvent* event)
{
    CSplashWnd* splash = s_pSplashWnd;
    if (splash == nullptr || event == nullptr)
        return FALSE;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        break;
    default:
        return FALSE;
    }
    bool toSplash = false;
    // Climbs through the parents, so a press on a child counts as one on the splash; a null target
    // counts as elsewhere.
    for (QObject* o = target; o != nullptr; o = o->parent())
        if (o == splash) {
            toSplash = true;
            break;
        }
    splash->HideSplashScreen();
    return toSplash ? TRUE : FALSE;
}
