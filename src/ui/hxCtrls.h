#pragma once
// The system's own controls in one include: edits with focus colours and typed views, the
// drop-down and memo, the date picker with its null tick box, menu helpers, picture frames
// and boxes, the picture dialog, node-handler trees, the option page base and the desk's
// picture button.
#include "ImageDlgFrm.h"
#include "OptionFrame.h"
#include "hxComboBox.h"
#include "hxDateTimePicker.h"
#include "hxEdit.h"
#include "hxImage.h"
#include "hxImageBox.h"
#include "hxImgBtn.h"
#include "hxMenus.h"
#include "hxPhoto.h"
#include "hxTreeView.h"
