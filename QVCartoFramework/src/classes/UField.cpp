#include "UField.h"
