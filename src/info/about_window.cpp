/*
 * Shows the about dialog. The school picture is read once by readPicture. A constructor given a
 * picture fills the image, the four labels and the terms memo; without one, the designed texts
 * stay. Button1 only hides the dialog and showAbout shows the same dialog again.
 */
#include "info/about_window.h"
#include "ui_about_window.h"

#include "common/errors.h"
#include "common/file_names.h"
#include "common/handler.h"
#include "common/picture_file.h"
#include "common/widgets.h"

#include <QFile>
#include <QPixmap>

namespace
{

// The terms, in one paragraph after an empty line.
const QString Terms = QStringLiteral(
    "Программу можно бесплатно копировать и передавать другим в любом количестве. "
    "Продавать её или иначе использовать в коммерческих целях нельзя. Программа "
    "предоставляется «как есть»: автор не отвечает за сбои в её работе и за их "
    "последствия. Дизассемблировать, декомпилировать и иным способом восстанавливать "
    "устройство программы запрещается. Программа распространяется в надежде, что она "
    "будет полезна учителям и ученикам. У каждого текста теста есть свой автор — тот, "
    "кто его написал; за содержание тестов автор программы ответственности не несёт.");

} // namespace

std::optional<QImage> TForm3::readPicture()
{
    std::optional<QImage> picture;
    // The optional stays empty unless loadPicture returns a picture.
    guarded([&picture] { picture = loadPicture(Files::SchoolPicture); });
    return picture;
}

TForm3::TForm3(const std::optional<QImage>& picture, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::AboutWindow>())
{
    ui->setupUi(this);
    // The dialog takes its design from its own object name, title and size.
    designDialog(this, objectName(), windowTitle(), width(), height());
    // The memo's base is sky blue, matching the window background.
    QPalette memo = ui->Memo1->palette();
    memo.setColor(QPalette::Base, Colors::SkyBlue);
    ui->Memo1->setPalette(memo);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm3::Button1Click);

    // Without a picture none of the texts are set, so the labels keep their designed texts.
    if (picture)
        FormCreate(*picture);
}

TForm3::~TForm3() = default;

void TForm3::showAbout()
{
    show();
    raise();
    activateWindow();
}

void TForm3::FormCreate(const QImage& picture)
{
    ui->Image1->setPixmap(QPixmap::fromImage(picture));

    ui->Label1->setText(QStringLiteral("Зачёт — тестирование учащихся, версия 1.0"));
    ui->Label2->setText(QStringLiteral("Авторы: команда разработчиков программы «Зачёт»"));
    ui->Label3->setText(QStringLiteral("Для учителей общеобразовательных школ"));
    ui->Label4->setText(QStringLiteral("Как работать с программой — кнопка «Справка»"));

    // Set as a whole: appending to an empty memo would swallow the leading empty line.
    ui->Memo1->setPlainText(u'\n' + Terms);
}

void TForm3::Button1Click()
{
    // Hides only; the same dialog is shown again by showAbout.
    hide();
}
