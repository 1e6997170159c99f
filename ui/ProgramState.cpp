// The state of the program while it runs, shared by the tabs.
#include "img/ImgFile.h"
#include "ui/MainWindow.h"

namespace ui {

std::unique_ptr<TImg_File> Current_Img_File;
std::unique_ptr<TImg_File> Composed_Img_File;
bool Img_File_Selected = false;
bool Composed_Img_Created = false;

void Reset_Program_State() {
    Current_Img_File.reset();
    Composed_Img_File.reset();
    Img_File_Selected = false;
    Composed_Img_Created = false;
}

} // namespace ui
