#pragma once

#include <QDialog>
#include <QImage>

#include <memory>
#include <optional>

namespace Ui
{
class AboutWindow;
}

// "О программе": the school picture, four lines of authorship and the terms of use. The
// content is set once, when the window is created; a picture that could not be loaded
// leaves the window with its design texts.
class TForm3 : public QDialog
{
    Q_OBJECT

public:
    // The school picture, read by the program's start-up: a failure shows its box there and
    // gives none.
    static std::optional<QImage> readPicture();

    explicit TForm3(const std::optional<QImage>& picture, QWidget* parent = nullptr);
    ~TForm3() override;

    // Shows the window beside the others, or brings it to the front when it is up already.
    void showAbout();

private:
    void FormCreate(const QImage& picture);
    void Button1Click();

    std::unique_ptr<Ui::AboutWindow> ui;
};
