#pragma once

// Control ids of the main window (dialog 102).
enum MainWindowControl {
    IDC_DEVICE_GROUP = 1069,
    IDC_COM_INDICATOR = 1059,
    IDC_CONNECT = 1048,
    IDC_SETTINGS = 1047,
    IDC_EDIT_CHECK = 1050,
    IDC_STATUS_TEXT = 1013,
    IDC_PROGRESS = 1051,
    IDC_METER_PANEL = 1073,
    IDC_DEVICE_TABS = 1005,
    IDC_UPLOAD = 1045,
    IDC_DOWNLOAD = 1046,
    IDC_COMPARE = 1044,
    IDC_TREND_GRAPH = 1054,
    IDC_INITIALIZE = 1053,
    IDC_INPUT_CALIB = 1049,
    IDC_OUTPUT_CALIB = 1052,
    IDC_LANGUAGE = 1055,
    IDC_FILE_GROUP = 1070,
    IDC_OPEN_FILE = 1042,
    IDC_SAVE_FILE = 1043,
    IDC_MODEL_LABEL = 1071,
    IDC_MODEL_NAME = 1060,
    IDC_SELECT_MODEL = 1061,
    IDC_FILE_TABS = 1006,
    IDC_RECENT_FILES = 1100,  // the recent files drop-down beside Open File
};

// Commands of the model menu: the base plus the device type id.
constexpr int kModelCommandBase = 0x9000;
