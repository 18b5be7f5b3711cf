#include "Multip.h"

TMultip::TMultip(QWidget *parent) : QDialog(parent) {}

TMultip::~TMultip() = default;
