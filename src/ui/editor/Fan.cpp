#include "Fan.h"

TFanForm::TFanForm(QWidget *parent) : QDialog(parent) {}

TFanForm::~TFanForm() = default;
