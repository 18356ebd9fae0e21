/*
 * Builds the 关于 dialog: a painted picture, seven labels and two buttons, held at a fixed size.
 * Each show made by the program runs FormShow, which sets the version line, enables the OEM button
 * only for holders of kIdentityRight, and reads the 类型 table into the contact labels. The OEM
 * button checks the right again, opens the identity dialog modally, then reads the details again
 * so any change appears at once. The picture is drawn with QPainter from fractions of the
 * requested size, so every size gets the same drawing scaled.
 */
#include "aboutbox.h"

#include "identitywindow.h"
#include "rights.h"
#include "store/datamodule.h"
#include "store/runtime.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFabout::TFabout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFabout"));
    setWindowTitle(QStringLiteral("关于"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(picture(QSize(160, 200))));
    Image1->setAccessibleName(QStringLiteral("程序图片"));
    // Pointers to the member pointers let one loop create and name all seven labels; the object
    // names run Label1 to Label7, matching the members.
    QLabel **labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7};
    for (int i = 0; i < 7; ++i) {
        *labels[i] = new QLabel;
        (*labels[i])->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        (*labels[i])->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    QFont big = Label1->font();
    // 1.8 times the default point size: a 9-point font becomes 16.2 points.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setMinimumWidth(300);
    Label1->setWordWrap(true);
    // Looks like a link, as it always has; it leads nowhere.
    QFont link = Label7->font();
    link.setUnderline(true);
    Label7->setFont(link);
    Label7->setStyleSheet(QStringLiteral("color: #0645ad;"));
    Label7->setCursor(Qt::PointingHandCursor);

    Button1 = new QPushButton(QStringLiteral("OEM信息修改"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("确定"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);

    auto *details = new QVBoxLayout;
    details->addWidget(Label1);
    details->addWidget(Label2);
    details->addSpacing(12);
    for (QLabel *l : {Label3, Label4, Label5, Label6, Label7})
        details->addWidget(l);
    details->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(details, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized, so long
    // contact texts widen the box instead of being cut.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TFabout::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
}

void TFabout::showEvent(QShowEvent *e)
{
    // Only shows the program makes refresh the details; a spontaneous show from the window system,
    // such as restoring a minimised box, keeps what is already there.
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

void TFabout::FormShow()
{
    Label2->setText(QStringLiteral("版本号：2010.09.03.00.00"));
    // The button is greyed out rather than hidden when the operator lacks the right.
    Button1->setEnabled(desk::granted(quanxian, desk::kIdentityRight));
    fillDetails();
}

void TFabout::fillDetails()
{
    ui::guarded(this, [this] {
        const store::Query q = DM->ADOConnection1->query(QStringLiteral("select * from 类型"));
        const auto value = [&q](const char *column) {
            // On an empty 类型 table every value is an empty string, so the labels show just their
            // captions.
            return q.isEmpty() ? QString() : q.text(QString::fromUtf8(column));
        };
        // The name held since the login or the last change, not the row just read.
        Label1->setText(chengxu_quancheng);
        Label3->setText(value("公司全称"));
        Label4->setText(QStringLiteral("电话：") + value("电话"));
        Label5->setText(QStringLiteral("服务QQ：") + value("QQ"));
        Label6->setText(QStringLiteral("EMAIL：") + value("EMAIL"));
        Label7->setText(QStringLiteral("网站：") + value("网站"));
    });
}

void TFabout::Button1Click()
{
    // The rights may have changed since the box was shown.
    if (!desk::granted(quanxian, desk::kIdentityRight)) {
        Button1->setEnabled(false);
        return;
    }
    // The identity window is looked up by class name; if it is not a QDialog nothing opens, but
    // the details are still read again.
    QWidget *w = ui::longLived(ui::classNameOf<TFoem>());
    if (auto *identity = qobject_cast<QDialog *>(w))
        identity->exec();
    fillDetails();
}

QImage TFabout::picture(const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // At the default 160 by 200 the receipt spans x 35.2 to 124.8 and y 16 to 128.
    const qreal w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x1f, 0x6f, 0xb2));
    sky.setColorAt(1, QColor(0x0b, 0x3c, 0x68));
    p.fillRect(img.rect(), sky);

    // A till receipt with a torn lower edge.
    const QRectF slip(w * 0.22, h * 0.08, w * 0.56, h * 0.56);
    QPainterPath paper;
    paper.moveTo(slip.topLeft());
    paper.lineTo(slip.topRight());
    paper.lineTo(slip.right(), slip.bottom());
    const int teeth = 7;
    // The torn edge is walked right to left in seven teeth of 12.8 px at width 160: each goes to a
    // point half a tooth along and h * 0.025 (5 px at height 200) higher, then back down; the last
    // one ends at the left edge, and closeSubpath returns to the top-left.
    for (int i = 1; i <= teeth; ++i) {
        const qreal x = slip.right() - slip.width() * i / teeth;
        paper.lineTo(x + slip.width() / teeth / 2, slip.bottom() - h * 0.025);
        paper.lineTo(x, slip.bottom());
    }
    paper.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // The shadow is the same outline offset 3 px down and right in translucent black, drawn first
    // so the paper covers all of it but a rim.
    p.drawPath(paper.translated(3, 3));
    p.setBrush(QColor(0xfb, 0xfa, 0xf4));
    p.drawPath(paper);
    p.setPen(QPen(QColor(0x9a, 0xa5, 0xb1), 2));
    // Six print lines sit at 16, 28, 40, 52, 64 and 76 percent of the receipt's height; the last
    // (i == 5) reaches to 12 percent from the right edge instead of 35.
    for (int i = 0; i < 6; ++i) {
        const qreal y = slip.top() + slip.height() * (0.16 + i * 0.12);
        const qreal right = slip.right() - slip.width() * (i == 5 ? 0.12 : 0.35);
        p.drawLine(QPointF(slip.left() + slip.width() * 0.12, y), QPointF(right, y));
    }
    p.setPen(QPen(QColor(0xd9, 0x3a, 0x2b), 3));
    // The red total line sits at 82 percent of the height and covers only the right half.
    const qreal sumY = slip.top() + slip.height() * 0.82;
    p.drawLine(QPointF(slip.left() + slip.width() * 0.5, sumY),
               QPointF(slip.right() - slip.width() * 0.12, sumY));

    // A shopping cart in front of it.
    const QColor cart(0xff, 0xc8, 0x3d);
    // The pen width follows the width: 5.6 px at 160 wide.
    p.setPen(QPen(cart, w * 0.035, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath basket;
    basket.moveTo(w * 0.08, h * 0.62);
    basket.lineTo(w * 0.2, h * 0.62);
    basket.lineTo(w * 0.3, h * 0.84);
    basket.lineTo(w * 0.82, h * 0.84);
    basket.lineTo(w * 0.9, h * 0.68);
    basket.lineTo(w * 0.24, h * 0.68);
    p.drawPath(basket);
    p.drawLine(QPointF(w * 0.4, h * 0.68), QPointF(w * 0.42, h * 0.84));
    p.drawLine(QPointF(w * 0.6, h * 0.68), QPointF(w * 0.61, h * 0.84));
    p.setBrush(cart);
    // Both radii use w, so the wheels stay round whatever the aspect ratio; 6.4 px at 160 wide.
    p.drawEllipse(QPointF(w * 0.36, h * 0.92), w * 0.04, w * 0.04);
    p.drawEllipse(QPointF(w * 0.76, h * 0.92), w * 0.04, w * 0.04);
    return img;
}
