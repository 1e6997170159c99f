// What the IMG operations report: named results that keep the numbers the users know (the
// window shows "Error : 2", the command line prints and documents them), the message boxes
// the circuit-image import asks for, and every text that goes with them, in one table that the
// window, the command line and its help all use.
#pragma once

#include <optional>
#include <string>

// Load_IMG_File.
enum class Load_Result {
    Loaded = 0,
    No_Such_File = 1,
    Bad_Header = 2, // short, or not the header of a file of this size
    Short_Palette = 3,
    Short_Pixels = 4,
    Short_First_Name = 5,
    Short_Second_Name = 6, // or bytes left after it
};

// Import_Circuit_Image.
enum class Image_Import_Result {
    Imported = 0,
    Bad_Palette = 1,
    Colour_Not_In_Palette = 2,
    Height_Out_Of_Range = 3,
    No_Such_File = 4,
};

// Import_Circuit_Name_1 and Import_Circuit_Name_2.
enum class Name_Import_Result {
    Imported = 0,
    Wrong_Size = 1,
    No_Such_File = 2,
};

// The number a result is known by.
template <typename Result> constexpr int Result_Code(Result result) {
    return static_cast<int>(result);
}

// What a result means, for help texts ("header short or invalid").
const char* Meaning(Load_Result result);
const char* Meaning(Image_Import_Result result);
const char* Meaning(Name_Import_Result result);

// Every failure of a family with its number, for help texts: "1 no such file, 2 header short or
// invalid, ...". `Result` is one of the three enums above.
template <typename Result> std::string Failure_List();

// "Error : " and the number: what a step's field shows for a failed load or import.
std::string Error_Field_Text(int code);
template <typename Result> std::string Error_Field_Text(Result result) {
    return Error_Field_Text(Result_Code(result));
}

// A message box that an import asks for: one OK button, captioned "Error" with the stop icon or
// "Information" with the information icon, the text shown exactly as given.
enum class Message_Kind { Error, Information };
struct Message {
    Message_Kind Kind = Message_Kind::Error;
    std::string Text;
    friend bool operator==(const Message&, const Message&) = default;
};

// What Import_Circuit_Image did: its result and the box a person sees about it, if any (never
// more than one).
struct Image_Import_Outcome {
    Image_Import_Result Result = Image_Import_Result::Imported;
    std::optional<Message> Box;
};

// The import's message texts.
Message Height_Out_Of_Range_Message();
Message Bad_Palette_Message();
Message Colour_Not_In_Palette_Message(int red, int green, int blue);
Message Image_Imported_Message();
