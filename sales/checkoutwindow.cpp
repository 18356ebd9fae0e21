#include "checkoutwindow.h"

#include "discountdialog.h"
#include "drawer.h"
#include "memberdialog.h"
#include "quantitydialog.h"
#include "settlement.h"

#include "members/memberops.h"
#include "store/datamodule.h"
#include "store/runtime.h"
#include "store/settings.h"
#include "ui/enterkeys.h"
#include "ui/grid.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using store::Money;

namespace {

// The 序号 column: each row's position in the list, drawn over the row id.
class RowNumberDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The cell keeps its background and selection, without the row id's text.
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(o, index);
        o->text.clear();
        o->features &= ~QStyleOptionViewItem::HasDisplay;
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.state & QStyle::State_Selected
                      ? opt.palette.color(QPalette::HighlightedText)
                      : opt.palette.color(QPalette::Text));
        p->drawText(opt.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    QString::number(index.row() + 1));
        p->restore();
    }
};

// The dialogs are shared by every checkout window.
template<typename T>
T *sharedDialog()
{
    const QString className = ui::classNameOf<T>();
    if (T *d = ui::instanceOf<T>())
        return d;
    QWidget *w = ui::create(className);
    T *d = qobject_cast<T *>(w);
    if (!d) {
        delete w;
        d = new T;
        d->setObjectName(className);
    }
    ui::setInstance(className, d);
    return d;
}

struct Width
{
    const char *field;
    const char *title;
    int percent;
};
constexpr Width kBasketColumns[] = {
    {"编号", "序号", 5},       {"条形码", "条形码", 20}, {"品名", "品名", 27},
    {"销售价", "销售价", 10}, {"数量", "数量", 10},     {"打折", "打折%", 10},
    {"金额合计", "金额合计", 14},
};

QLineEdit *readOnlyBox(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

quint64 tick() { return store::clock().tickMs(); }

// A character of a barcode or a product code, not a shortcut.
bool isCodeCharacter(const QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = e->text();
    return t.size() == 1 && t.front().isPrint() && !t.front().isSpace();
}

// Lays its items out left to right and starts a new line between two items, never inside one.
class FlowLayout : public QLayout
{
public:
    FlowLayout(QWidget *parent, int spacing, int lineSpacing)
        : QLayout(parent), m_spacing(spacing), m_lineSpacing(lineSpacing)
    {
    }
    ~FlowLayout() override
    {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int i) const override { return m_items.value(i); }
    QLayoutItem *takeAt(int i) override
    {
        return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &r) override
    {
        QLayout::setGeometry(r);
        arrange(r, true);
    }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        QSize s;
        for (const QLayoutItem *item : m_items)
            s = s.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return s + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // The height the items take in `rect`'s width; places them when `apply`.
    int arrange(const QRect &rect, bool apply) const
    {
        const QRect r = rect.marginsRemoved(contentsMargins());
        int x = r.x();
        int y = r.y();
        int lineHeight = 0;
        for (QLayoutItem *item : m_items) {
            const QSize size = item->sizeHint();
            if (x > r.x() && x + size.width() > r.right() + 1) {
                x = r.x();
                y += lineHeight + m_lineSpacing;
                lineHeight = 0;
            }
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), size));
            x += size.width() + m_spacing;
            lineHeight = std::max(lineHeight, size.height());
        }
        return y + lineHeight - rect.y() + contentsMargins().bottom();
    }

    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_lineSpacing;
};

// The key hint's entries; a line breaks only between two of them.
constexpr const char *kKeyHints[] = {"付款/结账:F5", "修改折扣:F6", "修改数量:F8", "会员:Ins",
                                     "删除当前:delete", "删除全部:End", "打开钱箱:空格"};

} // namespace

TFxiaoshou_fukuan::TFxiaoshou_fukuan(QWidget *parent)
    : QWidget(parent, Qt::Window), m_basket(*DM->ADOConnection1, QString())
{
    setWindowTitle(QStringLiteral("销售付款"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);

    ADOQuery1 = &m_basket.rows();
    ADOQuery2 = new store::RecordSet(*DM->ADOConnection1, this);

    // The shop's own name heads the till, as it heads the main window.
    Label1 = new QLabel(chengxu_quancheng.isEmpty() ? QStringLiteral("超市收银台")
                                                    : chengxu_quancheng,
                        this);
    Label1->setAlignment(Qt::AlignCenter);
    QFont captionFont = Label1->font();
    captionFont.setPointSize(20);
    captionFont.setBold(true);
    Label1->setFont(captionFont);
    Label1->setFrameShape(QFrame::Panel);
    Label1->setMinimumHeight(48);

    DBGridEh1 = new ui::Grid(this);
    DBGridEh1->setTitleSort(false);
    DBGridEh1->verticalHeader()->hide();
    QFont big = DBGridEh1->font();
    big.setPointSize(14);
    DBGridEh1->setFont(big);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(30);
    // Five rows stay in view whatever else the window shows.
    DBGridEh1->setMinimumHeight(DBGridEh1->horizontalHeader()->sizeHint().height() + 5 * 30
                                + 2 * DBGridEh1->frameWidth() + 4);
    DBGridEh1->setRecordSet(ADOQuery1);
    setColumnWidths();
    N1 = new QAction(QStringLiteral("删除"), this);
    N2 = new QAction(QStringLiteral("单品折扣"), this);
    DBGridEh1->addAction(N1);
    DBGridEh1->addAction(N2);
    DBGridEh1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(N1, &QAction::triggered, this, &TFxiaoshou_fukuan::deleteCurrentRow);
    connect(N2, &QAction::triggered, this, &TFxiaoshou_fukuan::changeDiscount);
    auto *rowNumbers = new RowNumberDelegate(DBGridEh1);
    connect(ADOQuery1, &QAbstractItemModel::modelReset, this, [this, rowNumbers] {
        const int c = ADOQuery1->fieldIndex(QStringLiteral("编号"));
        if (c >= 0)
            DBGridEh1->setItemDelegateForColumn(c, rowNumbers);
    });

    DBGridEh2 = new ui::Grid(this);
    DBGridEh2->setTitleSort(false);
    DBGridEh2->setRecordSet(ADOQuery2);
    DBGridEh2->setColumns({{QStringLiteral("品名"), QStringLiteral("品名"), 260},
                           {QStringLiteral("条形码"), QStringLiteral("条形码"), 200},
                           {QStringLiteral("销售价"), QStringLiteral("销售价"), 100}});
    // The list yields height to the basket first.
    DBGridEh2->setMinimumHeight(120);
    DBGridEh2->setMaximumHeight(260);
    DBGridEh2->hide();
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this,
            [this] { addLookupProduct(); });

    // The entry panel.
    Edit1 = new QLineEdit(this);
    QFont entryFont = Edit1->font();
    entryFont.setPointSize(16);
    Edit1->setFont(entryFont);
    // The box gives up width before the total does: the largest total fits beside it at 1024.
    Edit1->setMinimumWidth(200);
    connect(Edit1, &QLineEdit::textChanged, this, &TFxiaoshou_fukuan::Edit1Change);
    auto *codeCaption = new QLabel(QStringLiteral("商品编码"), this);
    codeCaption->setFont(entryFont);
    codeCaption->setBuddy(Edit1);
    auto *totalCaption = new QLabel(QStringLiteral("共:￥"), this);
    QFont totalFont = entryFont;
    totalFont.setPointSize(26);
    totalFont.setBold(true);
    totalCaption->setFont(totalFont);
    Label27 = new QLabel(QStringLiteral("0"), this);
    Label27->setFont(totalFont);
    Label27->setStyleSheet(QStringLiteral("color: #c00000"));
    Label27->setMinimumWidth(200);
    Label27->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    CheckBox1 = new QCheckBox(QStringLiteral("打印功能"), this);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        ui::guarded(this, [&] { store::writePrintSwitch(on); });
    });
    Button3 = new QPushButton(QStringLiteral("保存"), this);
    Button3->hide();
    connect(Button3, &QPushButton::clicked, this, &TFxiaoshou_fukuan::Button3Click);
    auto *entry = new QHBoxLayout;
    entry->addWidget(codeCaption);
    entry->addWidget(Edit1, 3);
    entry->addSpacing(24);
    entry->addWidget(totalCaption);
    entry->addWidget(Label27);
    entry->addStretch(1);
    entry->addSpacing(12);
    entry->addWidget(CheckBox1);

    // The member group and the key hint.
    GroupBox1 = new QGroupBox(QStringLiteral("会员资料"), this);
    Edit3 = readOnlyBox(GroupBox1);
    Edit4 = readOnlyBox(GroupBox1);
    Edit5 = readOnlyBox(GroupBox1);
    Edit6 = readOnlyBox(GroupBox1);
    Edit7 = readOnlyBox(GroupBox1);
    auto *member = new QGridLayout(GroupBox1);
    const std::pair<const char *, QLineEdit *> memberBoxes[] = {
        {"会员卡：", Edit3}, {"姓名：", Edit4}, {"积分：", Edit5},
        {"会员级别：", Edit6}, {"账户余额：", Edit7}};
    int i = 0;
    for (const auto &[caption, box] : memberBoxes) {
        auto *label = new QLabel(QString::fromUtf8(caption), GroupBox1);
        label->setBuddy(box);
        member->addWidget(label, i / 3, (i % 3) * 2);
        member->addWidget(box, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    auto *keys = new QGroupBox(QStringLiteral("快捷键"), this);
    auto *hints = new FlowLayout(keys, 24, 4);
    for (const char *entry : kKeyHints)
        hints->addWidget(new QLabel(QString::fromUtf8(entry), keys));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(GroupBox1, 3);
    bottom->addWidget(keys, 2);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(DBGridEh1, 1);
    v->addWidget(DBGridEh2);
    v->addLayout(entry);
    v->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TFxiaoshou_fukuan::Timer1Timer);

    // The window sees every key before its controls do.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // Asked by FormKeyDown, after a pending search has run.
    m_enterKeys = new ui::EnterKeys(this, ui::EnterKeys::Watch::No);
    m_enterKeys->runIf(Edit1, [this] { return codeBoxEnter(); })
        .run(DBGridEh2, [this] { addLookupProduct(); })
        .run(DBGridEh1,
             [this] {
                 const int quantity = ADOQuery1->fieldIndex(QStringLiteral("数量"));
                 if (DBGridEh1->currentIndex().column() == quantity)
                     Edit1->setFocus();
             })
        .run(Edit3, [this] { lookUpCardAgain(); });
}

TFxiaoshou_fukuan::~TFxiaoshou_fukuan()
{
    // Controls die after this object: keep their late signals away from it.
    Edit1->disconnect(this);
    CheckBox1->disconnect(this);
}

void TFxiaoshou_fukuan::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Restoring a minimised window is no new showing: the basket stays.
    if (!e->spontaneous())
        FormShow();
}

void TFxiaoshou_fukuan::FormShow()
{
    DBGridEh2->hide();
    setColumnWidths();
    ui::guarded(this, [&] {
        m_basket.setKey(BasketKey);
        m_basket.clearByCashier();
        Label27->setText(QStringLiteral("0"));
    });
    const bool print = store::readPrintSwitch();
    {
        const QSignalBlocker block(CheckBox1);
        CheckBox1->setChecked(print);
    }
    // The box is written on every showing, so a first start leaves "不打印" behind. A file
    // that cannot be written changes nothing here; the box shows the setting in force.
    try {
        store::writePrintSwitch(print);
    } catch (const store::Error &) {
    }
    Edit1->setFocus();
}

void TFxiaoshou_fukuan::setColumnWidths()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int width = s ? s->geometry().width() : 1024;
    // Kept by the grid, so reopening the basket keeps them too.
    QList<ui::GridColumn> cols;
    for (const Width &w : kBasketColumns)
        cols.push_back({QString::fromUtf8(w.field), QString::fromUtf8(w.title),
                        width * w.percent / 100});
    DBGridEh1->setColumns(cols);
}

void TFxiaoshou_fukuan::closeEvent(QCloseEvent *e)
{
    Timer1->stop();
    ui::guarded(this, [&] { m_basket.deleteRows(); });
    const QString name = objectName().toLower();
    xiaoshou_list.removeIf([&](const QPointer<QObject> &w) {
        return !w || w->objectName().toLower() == name;
    });
    e->accept();
}

void TFxiaoshou_fukuan::Button3Click() { settleCheckout(*this); }

void TFxiaoshou_fukuan::refreshTotal() { Label27->setText(m_basket.total().toString()); }

// ---- the code box ----

void TFxiaoshou_fukuan::Edit1Change(const QString &text)
{
    if (text.isEmpty()) {
        m_searchPending = false;
        Timer1->stop();
        m_lastChangeTick.reset();
        m_lastText.clear();
        m_runStartText.clear();
        m_runLength = 0;
        DBGridEh2->hide();
        return;
    }
    // The search waits for the end of a scan or a typist's pause, so it sees the whole code:
    // a code searched while still being typed may already be unique and then match again.
    const quint64 now = tick();
    const bool close = m_lastChangeTick && now - *m_lastChangeTick < kScanGapMs;
    if (text.size() <= m_lastText.size()) {
        // A deletion is an edit, never part of a scan.
        m_runStartText = text;
        m_runLength = 0;
    } else if (!close) {
        m_runStartText = m_lastText;
        m_runLength = 1;
    } else {
        ++m_runLength;
    }
    m_lastText = text;
    m_lastChangeTick = now;
    m_searchPending = true;
    Timer1->start(int(quietNeeded()));
}

void TFxiaoshou_fukuan::Timer1Timer()
{
    if (!m_searchPending)
        return;
    const quint64 quiet = tick() - *m_lastChangeTick;
    if (quiet < quietNeeded()) {
        Timer1->start(int(quietNeeded() - quiet));
        return;
    }
    runPendingSearch();
}

// A scan that arrives while text is left in the box is searched alone and replaces that text.
void TFxiaoshou_fukuan::keepScanAlone()
{
    const QString text = Edit1->text();
    const QString &before = m_runStartText;
    if (before.isEmpty())
        return;
    // The scan's characters: what the text gained over the text before the scan.
    qsizetype head = 0;
    while (head < before.size() && head < text.size() && before[head] == text[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < text.size() - head
           && before[before.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    const QString scanned = text.mid(head, text.size() - head - tail);
    if (scanned.isEmpty() || scanned == text)
        return;
    {
        const QSignalBlocker block(Edit1);
        Edit1->setText(scanned);
    }
    m_lastText = scanned;
    m_runStartText.clear();
}

void TFxiaoshou_fukuan::runPendingSearch(bool closed)
{
    m_searchPending = false;
    Timer1->stop();
    const bool scan = scanning();
    if (scan) {
        keepScanAlone();
        m_scanEndTick = m_lastChangeTick;
    }
    // A scan, an Enter or a basket key closes the code: a whole barcode counts before the
    // barcodes holding it.
    searchCodeBox(scan || closed ? sales::BarcodeMatch::WholeFirst
                                 : sales::BarcodeMatch::Contains);
}

void TFxiaoshou_fukuan::searchCodeBox(sales::BarcodeMatch match)
{
    ui::guarded(this, [&] {
        const QString text = Edit1->text();
        if (text.isEmpty()) {
            DBGridEh2->hide();
            return;
        }
        switch (sales::searchProducts(*ADOQuery2, text, match)) {
        case sales::SearchResult::None:
            return;
        case sales::SearchResult::Many:
            DBGridEh2->show();
            return;
        case sales::SearchResult::One:
            addProduct(sales::Product::fromRecordSet(*ADOQuery2));
            return;
        }
    });
}

bool TFxiaoshou_fukuan::codeBoxEnter()
{
    if (m_searchPending) {
        runPendingSearch(true);
        return true;
    }
    if (Edit1->text().trimmed().isEmpty()) {
        // A scanner's closing Enter after its code was searched and added is no Enter in an
        // empty box.
        const bool closesScan = m_scanEndTick && tick() - *m_scanEndTick < kTypingPauseMs;
        m_scanEndTick.reset();
        if (!closesScan)
            ui::guarded(this, [&] { showAllProducts(); });
        return true;
    }
    // Text searched already (the list is showing): Enter takes a whole barcode.
    searchCodeBox(sales::BarcodeMatch::WholeFirst);
    return true;
}

void TFxiaoshou_fukuan::addProduct(const sales::Product &p)
{
    m_basket.add(p);
    Edit1->clear();
    Edit1->setFocus();
    refreshTotal();
}

void TFxiaoshou_fukuan::addLookupProduct()
{
    DBGridEh2->hide();
    ui::guarded(this, [&] {
        if (ADOQuery2->isEmpty() || ADOQuery2->eof())
            return;
        addProduct(sales::Product::fromRecordSet(*ADOQuery2));
    });
    Edit1->setFocus();
}

void TFxiaoshou_fukuan::showAllProducts()
{
    ADOQuery2->open(sales::kAllProductsSql);
    DBGridEh2->show();
}

// ---- basket rows ----

void TFxiaoshou_fukuan::changeQuantity()
{
    if (m_basket.isEmpty())
        return;
    ui::guarded(this, [&] {
        auto *d = sharedDialog<TFshuliang>();
        d->Quantity = ADOQuery1->money("数量");
        d->exec();
        if (d->Quantity.isZero())
            return;
        m_basket.setQuantity(d->Quantity);
        refreshTotal();
    });
}

void TFxiaoshou_fukuan::changeDiscount()
{
    if (m_basket.isEmpty())
        return;
    ui::guarded(this, [&] {
        auto *d = sharedDialog<TFdazhe>();
        d->LineAmount = m_basket.currentGrossAmount();
        d->exec();
        if (d->Rate.isZero())
            return;
        m_basket.setRate(d->Rate);
        refreshTotal();
    });
}

void TFxiaoshou_fukuan::attachMember()
{
    auto *d = sharedDialog<TFhuiyuan>();
    d->exec();
    Edit3->setText(d->CardNo);
    Edit4->setText(d->MemberName);
    Edit5->setText(d->Points);
    Edit6->setText(d->MemberType);
    Edit7->setText(d->Balance);
}

void TFxiaoshou_fukuan::clearMember()
{
    for (QLineEdit *box : {Edit3, Edit4, Edit5, Edit6, Edit7})
        box->clear();
}

void TFxiaoshou_fukuan::deleteCurrentRow()
{
    ui::guarded(this, [&] {
        if (m_basket.removeCurrent())
            refreshTotal();
    });
}

void TFxiaoshou_fukuan::clearBasket()
{
    ui::guarded(this, [&] {
        m_basket.clearByCashier();
        Label27->setText(QStringLiteral("0"));
    });
}

void TFxiaoshou_fukuan::lookUpCardAgain()
{
    ui::guarded(this, [&] {
        const members::CardCheck check = members::checkCard(*DM->ADOConnection1, Edit3->text());
        if (!check.member) {
            ui::info(this, check.refusal);
            return;
        }
        Edit4->setText(check.member->name);
        Edit5->setText(check.member->pointsText);
        Edit3->setText(check.member->card);
    });
}

void TFxiaoshou_fukuan::openDrawer()
{
    ui::guarded(this, [&] { sales::openDrawer(*DM->ADOConnection1, qianxiang_duankou); });
}

void TFxiaoshou_fukuan::moveBasketRow(int step)
{
    const int row = ADOQuery1->currentRow() + step;
    if (row < 0 || row >= ADOQuery1->rowCount() || ADOQuery1->isEditing())
        return;
    ADOQuery1->setCurrentRow(row);
}

// ---- keys ----

void TFxiaoshou_fukuan::keyPressEvent(QKeyEvent *e)
{
    if (m_passingOn || !FormKeyDown(this, e))
        QWidget::keyPressEvent(e);
}

bool TFxiaoshou_fukuan::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        return !m_passingOn && FormKeyDown(watched, static_cast<QKeyEvent *>(event));
    // A click into the empty code box lists every product (a blank searches for "%%").
    if (watched == Edit1 && event->type() == QEvent::MouseButtonPress && Edit1->text().isEmpty()) {
        Edit1->setText(QStringLiteral(" "));
        runPendingSearch(); // a click is no typing: nothing more to wait for
    }
    return QWidget::eventFilter(watched, event);
}

// The window has acted on the key; the control still handles it as usual, but a key the
// control ignores travels up through the containers, and they must not act on it again.
bool TFxiaoshou_fukuan::passOn(QObject *target, QKeyEvent *e)
{
    if (target == this)
        return false;
    const std::unique_ptr<QKeyEvent> copy(e->clone());
    {
        const QScopedValueRollback passing(m_passingOn, true);
        QCoreApplication::sendEvent(target, copy.get());
    }
    e->accept();
    return true;
}

bool TFxiaoshou_fukuan::FormKeyDown(QObject *target, QKeyEvent *e)
{
    const bool inCode = target == Edit1;
    // The text typed so far is searched before a key after a pause, and before any key that
    // acts on the basket: a code typed just before F5 belongs to this sale.
    const int key = e->key();
    const bool actsOnBasket = key == Qt::Key_F5 || key == Qt::Key_F6 || key == Qt::Key_F8
                              || key == Qt::Key_Insert || key == Qt::Key_Delete
                              || key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down;
    // Settling, a quantity, a discount and a member end the code as Enter does; the arrows may
    // still go on to pick from the list, and Delete and End take rows away.
    const bool closesCode = key == Qt::Key_F5 || key == Qt::Key_F6 || key == Qt::Key_F8
                            || key == Qt::Key_Insert;
    if (m_searchPending && key != Qt::Key_Return && key != Qt::Key_Enter
        && (actsOnBasket || (inCode && tick() - *m_lastChangeTick >= quietNeeded())))
        runPendingSearch(closesCode);
    else if (closesCode && inCode && DBGridEh2->isVisible()
             && !Edit1->text().trimmed().isEmpty())
        searchCodeBox(sales::BarcodeMatch::WholeFirst); // text a pause left listed

    switch (e->key()) {
    case Qt::Key_F5:
        if (!inCode)
            return false;
        ui::guarded(this, [&] { Button3Click(); });
        return true;
    case Qt::Key_F6:
        changeDiscount();
        return true;
    case Qt::Key_F8:
        changeQuantity();
        return true;
    case Qt::Key_Insert:
        attachMember();
        return true;
    case Qt::Key_Delete:
        if (!inCode && target != DBGridEh1)
            return false;
        deleteCurrentRow();
        return passOn(target, e);
    case Qt::Key_End:
        clearBasket();
        return passOn(target, e);
    case Qt::Key_Space:
        // The space never reaches a control.
        openDrawer();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveBasketRow(e->key() == Qt::Key_Up ? -1 : 1);
        if (inCode && e->key() == Qt::Key_Down && DBGridEh2->isVisible())
            DBGridEh2->setFocus();
        // The basket list moved already; its own step would be a second one.
        return target == DBGridEh1 || passOn(target, e);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return m_enterKeys->press(target);
    case Qt::Key_Backspace:
        if (inCode && Edit1->text().isEmpty())
            DBGridEh2->hide();
        if (target == DBGridEh2) {
            Edit1->setFocus();
            return true;
        }
        return false;
    default:
        // A code typed or scanned while a list has the focus belongs in the code box; the
        // list's own keyboard search would swallow it and the item would not be sold.
        if ((target == DBGridEh1 || target == DBGridEh2) && isCodeCharacter(e)) {
            Edit1->setFocus();
            return passOn(Edit1, e);
        }
        return false;
    }
}
