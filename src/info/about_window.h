#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
class AboutWindow;
}

// "О программе": the school picture, four lines of authorship and the terms of use. The
// content is set once, when the window is created; a picture that cannot be loaded leaves
// the window with its design texts.
class TForm3 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    // Shows the window beside the others, or brings it to the front when it is up already.
    void showAbout();

private:
    void FormCreate();
    void Button1Click();

    std::unique_ptr<Ui::AboutWindow> ui;
};
