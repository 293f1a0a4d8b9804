inherited Form32: TForm32
  inherited MainMenu1: TMainMenu
    Images = MenuImages
    inherited File1: TMenuItem
      Caption = 'Projekt'
      object Extra1: TMenuItem
        Caption = 'Extra'
        object Save1: TMenuItem
        end
      end
    end
  end
  object MenuImages: TImageList
    Bitmap = {file 'empty.bmp'}
  end
end
