#pragma once
// "Serial Configuration": the port (COM1 to COM3, the serial devices present
// on the machine, or any device path typed in), baud rate, parity, data bits
// and stop bits of the program's serial port. OK changes the port's fields
// in memory; the next Start GPS opens with them.
#include <string>
#include <vector>

#include <QDialog>

class QComboBox;

namespace quill {

class serial_port;

class dialog_serial_configuration : public QDialog {
    Q_OBJECT
public:
    // devices: the serial devices to offer after COM1 to COM3.
    dialog_serial_configuration(serial_port& port, const std::vector<std::string>& devices,
                                QWidget* parent = nullptr);

    QComboBox* port_list() const { return m_port; }
    QComboBox* baud_list() const { return m_baud; }
    QComboBox* parity_list() const { return m_parity; }
    QComboBox* data_bits_list() const { return m_dataBits; }
    QComboBox* stop_bits_list() const { return m_stopBits; }

    void accept() override;

signals:
    // Help, or the help key.
    void help_requested();

private:
    void show_fields(const std::vector<std::string>& devices);

    serial_port& m_serialPort;
    QComboBox* m_port;
    QComboBox* m_baud;
    QComboBox* m_parity;
    QComboBox* m_dataBits;
    QComboBox* m_stopBits;
};

}  // namespace quill
