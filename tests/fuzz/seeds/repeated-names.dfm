object Form32: TForm32
  object MainMenu1: TMainMenu
    object A1: TMenuItem
      Caption = 'a'
      caption = 'b'
    end
    object a1: TMenuItem
    end
  end
end
