/*
 * Looks up a sale's rows by its number and returns the whole sale. 查询 fills the grid from 销售明细表;
 * 确认退货 previews the member change, asks when points would fall below zero, then calls
 * sales::returnSale. Both run inside ui::guarded, and a Refusal becomes a plain message.
 */
#include "returnwindow.h"

#include "saleops.h"

#include "store/datamodule.h"
#include "ui/grid.h"
#include "ui/enterkeys.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFtuihuo::TFtuihuo(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("退货"));
    resize(800, 420);

    Edit1 = new QLineEdit(this);
    Edit1->setMinimumWidth(180);
    Button1 = new QPushButton(QStringLiteral("查询"), this);
    auto *top = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("请输入销售单号"), this);
    caption->setBuddy(Edit1);
    top->addWidget(caption);
    top->addWidget(Edit1);
    top->addWidget(Button1);
    top->addStretch();

    // The same connection Button2Click passes to the sales operations.
    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    DBGridEh1 = new ui::Grid(this);
    DBGridEh1->setRecordSet(ADOQuery1);
    DBGridEh1->setColumns({{"日期时间", "日期时间", 160}, {"销售单号", "销售单号", 110},
                           {"品名", "品名", 140}, {"条形码", "条形码", 120},
                           {"销售价", "销售价", 70}, {"数量", "数量", 60},
                           {"金额合计", "金额合计", 80}});

    Button2 = new QPushButton(QStringLiteral("确认退货"), this);
    Button3 = new QPushButton(QStringLiteral("退出"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button2);
    bottom->addWidget(Button3);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(bottom);

    (new ui::EnterKeys(this))->run(Edit1, [this] { Button1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

void TFtuihuo::Button1Click()
{
    ui::guarded(this, [this] {
        ADOQuery1->open(QStringLiteral("select * from 销售明细表 where 销售单号=:销售单号"),
                        {{"销售单号", Edit1->text().trimmed()}});
        // A returned sale's rows are deleted, so it reads as unknown too.
        if (ADOQuery1->isEmpty())
            ui::info(this, sales::kNoSuchSale);
    });
}

void TFtuihuo::Button2Click()
{
    ui::guarded(this, [this] {
        // The number box decides, not the list: the cashier may have typed another number.
        const QString saleNo = Edit1->text().trimmed();
        store::Database &db = *DM->ADOConnection1;
        try {
            // Points the member spent since the sale are taken back all the same; the
            // cashier hears of it first and may stop.
            const sales::ReturnPreview change = sales::previewReturn(db, saleNo);
            // Example: member holds 30 points, the sale credited 50; the prompt shows 30 becoming
            // -20, and only yes goes on.
            if (change.pointsBelowZero()
                && !ui::confirm(this,
                                sales::kPointsBelowZero.arg(
                                    change.member->name, change.card, change.points.toString(),
                                    change.member->points.toString(),
                                    (change.member->points - change.points).toString()),
                                windowTitle()))
                return;
            sales::returnSale(db, saleNo);
        } catch (const sales::Refusal &r) {
            ui::info(this, r.text());
            return;
        }
        // The listed rows were deleted by the return, so the record set is not left showing them.
        ADOQuery1->close();
        ui::info(this, QStringLiteral("退货登记完毕！！"));
    });
}

void TFtuihuo::Button3Click() { close(); }
