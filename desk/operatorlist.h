#pragma once

#include <QDialog>
#include <array>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// 操作员列表: the operators, each with its six rights groups, and the rights editor. A click in
// the check-box list stores the shown group at once.
class Tcaozuoyuan_list : public QDialog
{
    Q_OBJECT
public:
    explicit Tcaozuoyuan_list(QWidget *parent = nullptr);

    QTreeWidget *TreeView1;     // operators and their groups
    QListWidget *CheckListBox1; // the entries of the selected group
    QPushButton *Button1;       // 新建
    QPushButton *Button2;       // 删除
    QPushButton *Button3;       // 修改
    QPushButton *Button4;       // 退出

    void FormShow();
    void TreeView1Change(QTreeWidgetItem *node);
    void CheckListBox1Click();
    void Button1Click(); // 新建
    void Button2Click(); // 删除
    void Button3Click(); // 修改

    // The operator and group whose entries the list shows; 0 before a group was chosen.
    QString currentOperator() const { return m_operator; }
    int currentGroup() const { return m_group; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void rebuildTree();
    void listChanged();

    QString m_operator;
    int m_group = 0;
    std::array<QString, 10> m_rights; // Right1..Right9 of m_operator as read when chosen
    bool m_filling = false;
    bool m_savedThisClick = false;
};
