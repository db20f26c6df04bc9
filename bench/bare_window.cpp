// The yardstick of the program's start-up: a bare Qt window program that shows one window
// and ends after its first paint, as `zachet` does under ZACHET_EXIT_AFTER_SHOW=1.
// scripts/bench.sh starts both the same way and compares their time and peak memory.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace
{

class Window : public QWidget
{
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QWidget::event(event);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Window window;
    window.show();
    return QApplication::exec();
}
