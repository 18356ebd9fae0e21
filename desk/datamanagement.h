#pragma once

#include <QDialog>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// 数据管理: backs the shop database up to a file, or restores it from one. The main window
// makes a new one for each use, with only one of the two buttons enabled.
class Tshujv_guanli : public QDialog
{
    Q_OBJECT
public:
    explicit Tshujv_guanli(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;      // the warning
    QPushButton *Button1;       // 备份
    QPushButton *Button2;       // 恢复
    QPushButton *Button3;       // 退出
    QProgressBar *ProgressBar1; // shown while a file is copied

    void Button1Click();
    void Button2Click();

private:
    // The folder of the shop's database.
    QString shopFolder() const;
    // Where both dialogs start: the folder of this workstation's last backup, else the shop's.
    QString startFolder() const;
    void showProgress(qint64 done, qint64 total);
    void busy(bool on);
};
