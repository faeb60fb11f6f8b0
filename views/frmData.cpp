#include "frmData.h"

#include "ShiftDataHoldButton.h"
#include "ShiftDataNumber.h"
#include "ViewFactories.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace kolven::views;

namespace {

constexpr QColor kValueColour{0, 0, 255};

QLabel* makeValueLabel(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000,000,000")));
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, kValueColour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, kValueColour);
    label->setPalette(palette);
    return label;
}

QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

} // namespace

frmData::frmData(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Shift Data"));
    m_addresses.reserve(kShiftDataCount);
    for (int k = 0; k < kShiftDataCount; ++k)
        m_addresses.push_back(shiftDataAddress(k));

    auto* layout = new QVBoxLayout(this);
    tbsData = new QTabWidget(this);
    tbsData->setObjectName(QStringLiteral("tbsData"));
    fraData[0] = buildTripsTab();
    fraData[1] = buildShiftTab(1);
    fraData[2] = buildShiftTab(2);
    for (int t = 0; t < 3; ++t) {
        fraData[static_cast<std::size_t>(t)]->setObjectName(indexed("fraData", t));
        tbsData->addTab(fraData[static_cast<std::size_t>(t)],
                        QString::fromLatin1(kShiftDataTabs[static_cast<std::size_t>(t)].caption));
    }
    layout->addWidget(tbsData);

    cmdDefault = new QPushButton(QStringLiteral("-"), this);
    cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    cmdDefault->setFixedSize(cmdDefault->sizeHint().height(), cmdDefault->sizeHint().height());
    layout->addWidget(cmdDefault, 0, Qt::AlignLeft);
}

void frmData::addPair(QGridLayout* grid, int k, int row, int column, QWidget* parent)
{
    auto* caption = new QLabel(QString::fromStdString(shiftDataCaption(k)), parent);
    caption->setObjectName(indexed("lblDescription", k));
    lblDescription[static_cast<std::size_t>(k)] = caption;
    lblData[static_cast<std::size_t>(k)] = makeValueLabel(parent);
    lblData[static_cast<std::size_t>(k)]->setObjectName(indexed("lblData", k));
    grid->addWidget(caption, row, column);
    grid->addWidget(lblData[static_cast<std::size_t>(k)], row, column + 1);
}

QWidget* frmData::buildSpindleColumns(int firstIndex, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    for (int s = 0; s < kSpindleColumns * kSpindlesPerColumn; ++s) {
        const int column = s / kSpindlesPerColumn;
        addPair(grid, firstIndex + s, s % kSpindlesPerColumn, column * 3, box);
        if (column > 0)
            grid->setColumnMinimumWidth(column * 3 - 1, 24);
    }
    grid->setRowStretch(kSpindlesPerColumn, 1);
    return box;
}

QWidget* frmData::buildTripsTab()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);

    fraSpindleTrip = new QGroupBox(QStringLiteral("Spindle Trip"), page);
    fraSpindleTrip->setObjectName(QStringLiteral("fraSpindleTrip"));
    auto* grid = new QGridLayout(fraSpindleTrip);
    auto* offsetCaption = new QLabel(QString::fromLatin1(kTripOffsetCaption), fraSpindleTrip);
    offsetCaption->setObjectName(indexed("lblDescription", kShiftDataCount));
    lblDescription[kShiftDataCount] = offsetCaption;
    grid->addWidget(offsetCaption, 0, 0);
    buildTripOffset(grid, 0, 1);

    cmdResetTrips = new ShiftDataHoldButton(QStringLiteral("&Reset Trips"), fraSpindleTrip);
    cmdResetTrips->setObjectName(QStringLiteral("cmdResetTrips"));
    connect(cmdResetTrips, &ShiftDataHoldButton::mousePressed, this, [this] { momentary(kResetTripsAddress, "1"); });
    connect(cmdResetTrips, &ShiftDataHoldButton::mouseReleased, this, [this] { momentary(kResetTripsAddress, "0"); });
    grid->addWidget(cmdResetTrips, 1, 0, 1, 2);
    addPair(grid, 0, 2, 0, fraSpindleTrip);
    grid->setRowStretch(3, 1);

    row->addWidget(fraSpindleTrip, 0, Qt::AlignTop);
    row->addSpacing(16);
    row->addWidget(buildSpindleColumns(1, page), 0, Qt::AlignTop);
    row->addStretch(1);
    return page;
}

QGroupBox* frmData::buildTotals(QGroupBox* frame, int firstIndex)
{
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < 6; ++i)
        addPair(grid, firstIndex + i, i, 0, frame);
    return frame;
}

QWidget* frmData::buildShiftTab(int tab)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    const int firstTotal = kShiftDataTabs[static_cast<std::size_t>(tab)].first;
    if (tab == 1) {
        fraCurrentShift = buildTotals(new QGroupBox(QStringLiteral("Current Shift"), page), firstTotal);
        fraCurrentShift->setObjectName(QStringLiteral("fraCurrentShift"));
        left->addWidget(fraCurrentShift);
        fraEndofShift = new QGroupBox(QStringLiteral("End of Shift"), page);
        fraEndofShift->setObjectName(QStringLiteral("fraEndofShift"));
        auto* end = new QVBoxLayout(fraEndofShift);
        cmdEndofShift = new ShiftDataHoldButton(QStringLiteral("T&ransfer Data"), fraEndofShift);
        cmdEndofShift->setObjectName(QStringLiteral("cmdEndofShift"));
        connect(cmdEndofShift, &ShiftDataHoldButton::mousePressed, this,
                [this] { momentary(kEndOfShiftAddress, "1"); });
        connect(cmdEndofShift, &ShiftDataHoldButton::mouseReleased, this,
                [this] { momentary(kEndOfShiftAddress, "0"); });
        end->addWidget(cmdEndofShift);
        left->addWidget(fraEndofShift);
    } else {
        fraLastShift = buildTotals(new QGroupBox(QStringLiteral("Last Shift"), page), firstTotal);
        fraLastShift->setObjectName(QStringLiteral("fraLastShift"));
        left->addWidget(fraLastShift);
    }
    left->addStretch(1);
    row->addLayout(left);
    row->addSpacing(16);
    row->addWidget(buildSpindleColumns(firstTotal + 6, page), 0, Qt::AlignTop);
    row->addStretch(1);
    return page;
}

void frmData::buildTripOffset(QGridLayout* grid, int row, int column)
{
    auto* stub = new QLabel(QStringLiteral("0"), fraSpindleTrip);
    grid->addWidget(stub, row, column);
}

void frmData::momentary(const char* address, const char* value)
{
    if (gRSComm && !gRSComm->CommError)
        gRSComm->RSWrite(address, value);
}

QWidget* createShiftDataView(QWidget* parent)
{
    return new frmData(parent);
}
