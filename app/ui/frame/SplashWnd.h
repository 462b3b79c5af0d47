// The splash window shown at start-up.
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/Types.h"

class QEvent;
class QObject;

// The start picture: 480 x 300 pixels of the program's own art, drawn once.
class CDIBitmap {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 300;

    BOOL Load();
    bool IsLoaded() const { return !m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    void Draw(QPainter& painter) const;

    // The picture itself, in 256 colours as the start picture always was.
    static QImage MakePicture();

private:
    QImage m_image;
};

// The borderless start window with the version and legal-notice texts: shown
// while the main window is created and again as the About box. At most one
// exists; it deletes itself when its window closes.
class CSplashWnd : public QWidget {
public:
    // Nothing when the splash delay is 0 or a splash is up; with -1 it has no
    // timer and stays until a key or mouse button closes it.
    static void ShowSplashScreen(QWidget* parent);
    // Offered every event of the program before it is delivered: a key or
    // mouse-button press closes the splash; TRUE (the event is eaten) when
    // it was meant for the splash itself.
    static BOOL PreTranslateAppMessage(QObject* target, QEvent* event);

    static CSplashWnd* GetSplashWnd() { return s_pSplashWnd; }
    // Whether the window runs a close timer (tests).
    bool HasTimer() const { return m_nTimerId != 0; }

    ~CSplashWnd() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    explicit CSplashWnd(QWidget* parent);
    BOOL Create(QWidget* parent);
    void HideSplashScreen();

    static CSplashWnd* s_pSplashWnd;
    CDIBitmap m_bitmap;
    int m_nTimerId = 0;
};
