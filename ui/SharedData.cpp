#include "ui/SharedData.h"

SharedData::SharedData() = default;
SharedData::~SharedData() = default;
