object Form32: TForm32
  object MainMenu1: TMainMenu
    object A1: TMenuItem
      Bitmap = {
        424D3A000000000000003600000028000000010000000000008001001800000000000400000000000000000000000000000000000000
        0000FF00}
    end
    object A2: TMenuItem
      Bitmap = {file 'empty.bmp'}
    end
    object A3: TMenuItem
      Bitmap = {0}
    end
  end
end
