/*
 * Builds a fixed-size help window that is centred on the screen. Panel1 hides it and showHelp
 * shows it again, so one window serves each opening.
 */
#include "info/help_window.h"
#include "ui_help_window.h"

#include "common/panel_button.h"
#include "common/widgets.h"

TForm7::TForm7(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::HelpWindow>())
{
    ui->setupUi(this);
    // Only a title and a close button, with no resizing.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    setBackground(this, Colors::SkyBlue);
    setFont(tahoma(11));
    applyDesignedFonts(this);
    QPalette white = ui->Memo1->palette();
    // The text area takes Colors::Window as its base against the sky-blue background.
    white.setColor(QPalette::Base, Colors::Window);
    ui->Memo1->setPalette(white);
    centerOnScreen(this);

    connect(ui->Panel1, &PanelButton::clicked, this, &TForm7::Panel1Click);
}

TForm7::~TForm7() = default;

void TForm7::showHelp()
{
    show();
    raise();
    activateWindow();
}

void TForm7::Panel1Click()
{
    hide();
}
