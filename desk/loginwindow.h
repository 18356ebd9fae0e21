#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 登陆: the first window of the run. A successful login fills the operator's run-wide values,
// gates and shows the main window; cancelling ends the program.
class TFlogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFlogin(QWidget *parent = nullptr);

    QComboBox *ComboBox1; // operator name, editable
    QLineEdit *Edit1;     // password
    QLabel *Label3;       // the first operator of a new shop
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消

    bool loggedIn() const { return m_loggedIn; }

    void FormShow();
    void Button1Click();
    void Button2Click();

    // The long-lived windows that come to life with a login, in creation order.
    static const QStringList &windowsAfterLogin();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool m_loggedIn = false;
};
