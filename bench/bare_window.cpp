// The yardstick of the program's start-up: a bare Qt window program that shows one window
// and waits, as `zachet` does. scripts/bench.sh starts both the same way under one X server
// and compares the time to the window shown and the peak memory (bench/startup_probe.cpp).
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    return QApplication::exec();
}
