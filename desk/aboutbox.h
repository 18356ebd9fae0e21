#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

// 关于: the program's name, version and the shop's contact details.
class TFabout : public QDialog
{
    Q_OBJECT
public:
    explicit TFabout(QWidget *parent = nullptr);

    QLabel *Image1;  // the picture on the left
    QLabel *Label1;  // title: the program's full name
    QLabel *Label2;  // version line
    QLabel *Label3;  // company
    QLabel *Label4;  // 电话：
    QLabel *Label5;  // 服务QQ：
    QLabel *Label6;  // EMAIL：
    QLabel *Label7;  // 网站：, drawn like a link
    QPushButton *Button1; // OEM信息修改
    QPushButton *Button2; // 确定

    void FormShow();
    void Button1Click();

    // The program's picture: a till receipt and a shopping cart, drawn here.
    static QImage picture(const QSize &size);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void fillDetails();
};
