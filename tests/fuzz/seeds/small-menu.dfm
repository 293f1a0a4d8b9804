object Form32: TForm32
  Menu = MainMenu1
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = 'Project'
      object Save1: TMenuItem
        Caption = 'Save'
        ShortCut = 16467
        Bitmap = {file 'key.bmp'}
      end
      object N1: TMenuItem
        Caption = '-'
      end
    end
  end
end
