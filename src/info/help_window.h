#pragma once

#include <QWidget>

#include <memory>

namespace Ui
{
class HelpWindow;
}

// "Справка": the user guide, read-only, in a window of fixed size beside the main window.
class TForm7 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm7(QWidget* parent = nullptr);
    ~TForm7() override;

    // Shows the guide, or brings it to the front when it is up already.
    void showHelp();

private:
    void Panel1Click();

    std::unique_ptr<Ui::HelpWindow> ui;
};
