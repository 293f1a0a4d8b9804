object Form32: TForm32
  object MainMenu1: TMainMenu
    object A1: TMenuItem
      Caption = 'Open''s
    end
  end
end
