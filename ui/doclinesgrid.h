#pragma once

#include "grid.h"

#include "store/database.h"
#include "store/money.h"

#include <QSet>
#include <QWidget>
#include <functional>

namespace store { class RecordSet; }

namespace ui {

// The lines of a stock document over its scratch table ("select * from 入库临时表"): a grid
// whose price and quantity cells are edited in place, the amount kept at the rule the
// operations give (setAmountRule()) whenever either changes, each edited line posted when its cell editor closes, and a footer
// with the sum from the database.
class DocLinesGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DocLinesGrid(QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    FooterBar *footer() const { return m_footer; }

    // The columns to show; the price and quantity fields are the editable ones.
    void setRecordSet(store::RecordSet *rs, const QList<GridColumn> &columns);
    void setFields(const QString &price, const QString &quantity, const QString &amount);
    // The line's amount from its price and quantity; throws store::Error when it cannot be
    // represented. Without one the amount is left as it is.
    using AmountRule = std::function<store::Money(store::Money price, store::Money quantity)>;
    void setAmountRule(AmountRule rule) { m_amountRule = std::move(rule); }
    // The footer's statement, e.g. "select sum(金额) as cc from 入库临时表", and its caption.
    void setSum(store::Database &db, const QString &sql, const QString &caption,
                const store::Params &params = {});

    // Runs when a line is about to be posted, its amount computed; throws store::Error to
    // refuse the line, which postLine() then reports and takes back.
    void setLineCheck(std::function<void()> check) { m_lineCheck = std::move(check); }

    // Computes the current row's amount, posts it and updates the footer. On a failure (a
    // text that is no number, an amount out of range) the error is shown and the row goes
    // back to what it was. True when the row was posted.
    bool postLine();
    // Ends a cell edit still open, as leaving the cell would, and posts the line. False when
    // the line was refused (and has gone back to what it was).
    bool finishEdit();
    void refreshFooter();
    store::Money total() const { return m_total; }

signals:
    void linePosted();

private:
    void applyColumns();
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void setAmount();

    Grid *m_grid;
    FooterBar *m_footer;
    store::RecordSet *m_rs = nullptr;
    QList<GridColumn> m_columns;
    QString m_price = QStringLiteral("进价");
    QString m_quantity = QStringLiteral("数量");
    QString m_amount = QStringLiteral("金额");
    store::Database *m_db = nullptr;
    QString m_sumSql;
    store::Params m_sumParams;
    QString m_sumCaption;
    store::Money m_total;
    std::function<void()> m_lineCheck;
    AmountRule m_amountRule;
    bool m_settingAmount = false;
    bool m_postFailed = false;
};

} // namespace ui
