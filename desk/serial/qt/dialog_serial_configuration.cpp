/*
 * Shows the settings of a serial_port in five lists and writes them back on OK. The constructor
 * builds the widgets and then calls show_fields, which selects the item for each stored value, or
 * none when the list lacks it. Only accept changes the port, so closing the dialog in another way
 * leaves it as it was. The dialog holds a reference, so the port must outlive it.
 */
#include "desk/serial/qt/dialog_serial_configuration.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "desk/serial/serial_port.h"

namespace quill {

namespace {

const char* const baud_items[] = {"1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"};
// The order must match parity_of_item, since both tables are indexed by the list's row.
const char* const parity_items[] = {"None", "Even", "Odd", "Mark"};
// The parity code of each item, and back.
const int32_t parity_of_item[] = {parity_none, parity_even, parity_odd, parity_mark};
constexpr int com_items = 3;

QComboBox* new_list(const char* name, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    return list;
}

// "COM<n>" with n >= 1; 0 for any other text.
int com_number(const QString& text)
{
    // The match is case sensitive. "COM12" gives 12, while "COM", "COM0" and "com1" give 0, so
    // accept stores those as device names.
    if (!text.startsWith("COM"))
        return 0;
    bool ok = false;
    const int n = text.mid(3).toInt(&ok);
    return ok && n >= 1 ? n : 0;
}

}  // namespace

dialog_serial_configuration::dialog_serial_configuration(serial_port& port, const std::vector<std::string>& devices,
                                                         QWidget* parent)
    : QDialog(parent), m_serialPort(port)
{
    setWindowTitle("Serial Configuration");
    m_port = new_list("port", this);
    // A device the list does not know (the simulator's pseudo-terminal) can
    // be typed in.
    m_port->setEditable(true);
    // Without this, pressing Enter in the edit field would add the typed text to the list.
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setMinimumContentsLength(24);
    m_baud = new_list("baud", this);
    m_parity = new_list("parity", this);
    m_dataBits = new_list("data_bits", this);
    m_stopBits = new_list("stop_bits", this);

    auto* form = new QFormLayout;
    form->addRow("Serial Port:", m_port);
    form->addRow("Baud rate:", m_baud);
    form->addRow("Parity:", m_parity);
    form->addRow("Data bits:", m_dataBits);
    form->addRow("Stop bits:", m_stopBits);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Help)->setObjectName("help");
    // accept is virtual, so this connection reaches the override below, which stores the fields.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &dialog_serial_configuration::help_requested);
    auto* help_key = new QShortcut(QKeySequence::HelpContents, this);
    connect(help_key, &QShortcut::activated, this, &dialog_serial_configuration::help_requested);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    show_fields(devices);
}

void dialog_serial_configuration::show_fields(const std::vector<std::string>& devices)
{
    for (int n = 1; n <= com_items; ++n)
        m_port->addItem(QString("COM%1").arg(n));
    for (const std::string& device : devices)
        m_port->addItem(QString::fromStdString(device));
    // A device name takes precedence over the port number. One that is not among the items, for
    // example because it is unplugged, is added so that it can be selected and survives OK.
    if (!m_serialPort.device.empty()) {
        const QString device = QString::fromStdString(m_serialPort.device);
        if (m_port->findText(device) < 0)
            m_port->addItem(device);
        m_port->setCurrentIndex(m_port->findText(device));
    } else if (m_serialPort.port >= 1 && m_serialPort.port <= com_items) {
        // COM1 is row 0, so port 2 selects row 1. This relies on the COM items being added before
        // the devices.
        m_port->setCurrentIndex(m_serialPort.port - 1);
    } else if (m_serialPort.port > com_items) {
        // Set in the profile by hand: shown by its name, and kept.
        m_port->addItem(QString("COM%1").arg(m_serialPort.port));
        m_port->setCurrentIndex(m_port->count() - 1);
    } else {
        // The first item added became current by itself; -1 undoes that and empties the edit
        // field, so accept leaves both port and device alone.
        m_port->setCurrentIndex(-1);
    }

    for (const char* item : baud_items)
        m_baud->addItem(item);
    // findText answers -1 for a rate that is not offered. The list then shows no choice, and
    // accept keeps the stored rate.
    m_baud->setCurrentIndex(m_baud->findText(QString::number(m_serialPort.baud)));

    for (const char* item : parity_items)
        m_parity->addItem(item);
    int parity_item = -1;
    for (int i = 0; i < 4; ++i)
        if (parity_of_item[i] == m_serialPort.parity)
            parity_item = i;
    m_parity->setCurrentIndex(parity_item);

    m_dataBits->addItems({"7", "8"});
    // Row 0 is 7 bits and row 1 is 8, hence the offset of 7 here and its reverse in accept.
    m_dataBits->setCurrentIndex(m_serialPort.data_bits == 7 || m_serialPort.data_bits == 8 ? m_serialPort.data_bits - 7
                                                                                           : -1);

    m_stopBits->addItems({"1", "1.5", "2"});
    // stop_bits holds the row itself, not a number of bits: 0 is "1", 1 is "1.5" and 2 is "2".
    m_stopBits->setCurrentIndex(m_serialPort.stop_bits >= 0 && m_serialPort.stop_bits <= 2 ? m_serialPort.stop_bits
                                                                                          : -1);
}

void dialog_serial_configuration::accept()
{
    // A list without a chosen item keeps its field.
    const QString port_text = m_port->currentText().trimmed();
    // The text is read, not the row, because a typed name has no row. A COM name must also clear
    // device, or show_fields would go on preferring the old device. Any other text becomes the
    // device and leaves the number unchanged.
    if (const int n = com_number(port_text)) {
        m_serialPort.port = n;
        m_serialPort.device.clear();
    } else if (!port_text.isEmpty()) {
        m_serialPort.device = port_text.toStdString();
    }
    if (m_baud->currentIndex() >= 0)
        m_serialPort.baud = m_baud->currentText().toInt();
    if (m_parity->currentIndex() >= 0)
        m_serialPort.parity = parity_of_item[m_parity->currentIndex()];
    if (m_dataBits->currentIndex() >= 0)
        m_serialPort.data_bits = m_dataBits->currentIndex() + 7;
    if (m_stopBits->currentIndex() >= 0)
        m_serialPort.stop_bits = m_stopBits->currentIndex();
    // Comes last, so the port already holds the new values when the dialog reports that it was
    // accepted.
    QDialog::accept();
}

}  // namespace quill
