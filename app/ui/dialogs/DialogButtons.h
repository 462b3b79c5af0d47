// The layout the small dialogs share: their content beside OK and Cancel.
#pragma once

#include <initializer_list>

class QButtonGroup;
class QDialog;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QString;
class QWidget;

// Puts the content at the left of the dialog and a column with OK (the
// default button, accepting) and Cancel (rejecting) at its right.
void LayOutWithButtons(QDialog* dialog, QWidget* content, QPushButton*& ok, QPushButton*& cancel);

// A box of radios numbered from 0 in one button group, stacked; `radios`
// receives them in order.
QGroupBox* MakeRadioBox(QWidget* parent, const QString& title, std::initializer_list<const char*> texts,
                        QButtonGroup*& group, QRadioButton** radios);
