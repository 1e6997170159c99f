#include "img/Results.h"

const char* Meaning(Load_Result result) {
    switch (result) {
    case Load_Result::Loaded:
        return "loaded";
    case Load_Result::No_Such_File:
        return "no such file";
    case Load_Result::Bad_Header:
        return "header short or invalid";
    case Load_Result::Short_Palette:
        return "palette short";
    case Load_Result::Short_Pixels:
        return "pixels short";
    case Load_Result::Short_First_Name:
        return "first name image short";
    case Load_Result::Short_Second_Name:
        return "second name image short or bytes left after it";
    }
    return "";
}

const char* Meaning(Image_Import_Result result) {
    switch (result) {
    case Image_Import_Result::Imported:
        return "imported";
    case Image_Import_Result::Bad_Palette:
        return "bad Palette.555";
    case Image_Import_Result::Colour_Not_In_Palette:
        return "a colour not in the palette";
    case Image_Import_Result::Height_Out_Of_Range:
        return "height out of range";
    case Image_Import_Result::No_Such_File:
        return "no such file";
    }
    return "";
}

const char* Meaning(Name_Import_Result result) {
    switch (result) {
    case Name_Import_Result::Imported:
        return "imported";
    case Name_Import_Result::Wrong_Size:
        return "wrong file size";
    case Name_Import_Result::No_Such_File:
        return "no such file";
    }
    return "";
}

namespace {
template <typename Result> constexpr Result Last_Result();
template <> constexpr Load_Result Last_Result() { return Load_Result::Short_Second_Name; }
template <> constexpr Image_Import_Result Last_Result() { return Image_Import_Result::No_Such_File; }
template <> constexpr Name_Import_Result Last_Result() { return Name_Import_Result::No_Such_File; }
} // namespace

template <typename Result> std::string Failure_List() {
    std::string list;
    for (int code = 1; code <= Result_Code(Last_Result<Result>()); ++code) {
        if (!list.empty())
            list += ", ";
        list += std::to_string(code) + " " + Meaning(static_cast<Result>(code));
    }
    return list;
}

template std::string Failure_List<Load_Result>();
template std::string Failure_List<Image_Import_Result>();
template std::string Failure_List<Name_Import_Result>();

std::string Error_Field_Text(int code) {
    return "Error : " + std::to_string(code);
}

Message Height_Out_Of_Range_Message() {
    // Kept: "High" as written, not "high" or "rows": people know the message by its exact text.
    return {Message_Kind::Error, "Circuit Image must be between 167 and 170 High"};
}

Message Bad_Palette_Message() {
    return {Message_Kind::Error, "Bad Palette.555 file"};
}

Message Colour_Not_In_Palette_Message(int red, int green, int blue) {
    return {Message_Kind::Error, "Color (R:" + std::to_string(red) + " G:" + std::to_string(green) +
                                     " B:" + std::to_string(blue) + ") not in Palette"};
}

Message Image_Imported_Message() {
    // Kept: "succesfully" as spelled: users and scripts look for this exact text.
    return {Message_Kind::Information, "Circuit Image succesfully loaded"};
}
