#include "KvsShared.h"
