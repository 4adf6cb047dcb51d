#pragma once
// The system's own controls in one include: edits with focus colours and typed views, the
// drop-down and memo, the date picker with its null tick box, menu helpers, picture frames
// and boxes, the picture dialog, node-handler trees, the option page base and the desk's
// picture button.
#include "ui/controls/ImageDlgFrm.h"
#include "ui/windows/OptionFrame.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxDateEdit.h"
#include "ui/controls/hxDateTimePicker.h"
#include "ui/controls/hxEdit.h"
#include "ui/controls/hxImage.h"
#include "ui/controls/hxImageBox.h"
#include "ui/controls/hxImgBtn.h"
#include "ui/controls/hxMenus.h"
#include "ui/controls/hxPhoto.h"
#include "ui/controls/hxTreeView.h"
