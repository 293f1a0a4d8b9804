inherited Form32: TForm32
  inherited MainMenu1: TMainMenu
    Images = MenuImages
  end
  object MenuImages: TImageList
    Left = 397
    Top = 65
    Bitmap = {file 'menuimages.il'}
  end
end
