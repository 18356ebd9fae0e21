#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ui {

// A small modal dialog with one labelled input and 确定/取消. Enter in the input presses 确定.
class OneFieldDialog : public QDialog
{
    Q_OBJECT
public:
    // `input`, when given, is the input to use (an amount input, say); the dialog owns it.
    OneFieldDialog(const QString &title, const QString &label, QWidget *parent = nullptr,
                   QLineEdit *input = nullptr);

    QLineEdit *Edit1;
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消

    virtual void Button1Click() = 0;
    void Button2Click() { reject(); }
};

} // namespace ui
