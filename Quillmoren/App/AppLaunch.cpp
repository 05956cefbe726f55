#include "Quillmoren/App/AppLaunch.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

#include "platform/ns/RunLoop.h"

namespace quillmoren {
namespace {

// Until the screens exist, the portrait window shows an empty white screen.
class BlankWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    }
};

}  // namespace

int runApplication(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("Quillmoren");
    BlankWindow window;
    window.setTitle("Quillmoren");
    window.resize(390, 844);
    window.show();
    return ns::RunLoop::runMain();
}

}  // namespace quillmoren
